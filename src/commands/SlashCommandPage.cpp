/*
 * Defines the interface's virtual destructor out of line; nothing else here.
 */
#include "commands/SlashCommandPage.hpp"

namespace tavrin {

SlashCommandPage::~SlashCommandPage() = default;

}  // namespace tavrin
