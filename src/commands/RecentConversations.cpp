/*
 * Defines the interface's virtual destructor out of line, its only code here.
 */
#include "commands/RecentConversations.hpp"

namespace tavrin {

RecentConversations::~RecentConversations() = default;

}  // namespace tavrin
