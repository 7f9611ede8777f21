#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gio/gio.h>

namespace tavrin::testing {

// The desktop's file chooser portal for tests, on a session-bus connection of its own (as
// xdg-desktop-portal has): SaveFile on org.freedesktop.portal.FileChooser under
// org.freedesktop.portal.Desktop opens a request that stays open until the test answers it as
// the user would in the portal's dialog (a file chosen, or Cancel), or the caller closes it.
// One that refuses answers SaveFile with an error, as a portal without a file chooser does; one
// that is slow makes the request but does not answer the call (a portal still starting, or
// stuck), and one that fails makes the request and answers the call with an error of its own.
// One that is late makes the request and answers only when the test says (answerLate), as a
// portal stopped for a while or slow to start does.
class FileChooserPortal {
public:
    enum class Calls { answered, refused, unanswered, failing, late };

    // What SaveFile was asked: the parent window's handle, the title, the proposed name and
    // folder, and the offered filter's name and patterns ("*.json", "application/json").
    struct Question {
        std::string parentWindow;
        std::string title;
        std::string currentName;
        std::string currentFolder;
        std::string filterName;
        std::vector<std::string> patterns;
    };

    explicit FileChooserPortal(Calls calls = Calls::answered);
    ~FileChooserPortal();
    FileChooserPortal(const FileChooserPortal&) = delete;
    FileChooserPortal& operator=(const FileChooserPortal&) = delete;

    const std::vector<Question>& questions() const { return questions_; }
    // Whether a request waits for its answer.
    bool open() const { return requestId_ != 0 && requestMade_; }
    // How many requests their caller closed before an answer.
    int closedByCaller() const { return closedByCaller_; }
    // Late only: how many times the caller closed a request the portal had not made yet, which
    // the portal answers as the real one does ("Object does not exist").
    int closedTooEarly() const { return closedTooEarly_; }
    // Late only: the portal takes the question it was asked a while ago, makes its request and
    // answers the call, as its dialog opens.
    void answerLate();
    // The open request's answer: `file` chosen (Save), or none (Cancel).
    void choose(const std::filesystem::path& file);
    // A place given by its URI, as the dialog gives a place that is not a local file.
    void chooseUri(const std::string& uri);
    void cancel();
    // The dialog's answer code without a file: 1 Cancel, 2 closed otherwise (Escape, its close
    // button).
    void end(unsigned int code);

private:
    static void handleMethodCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                                 const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                                 gpointer self);
    void answer(guint32 code, GVariant* results);
    void registerRequest();
    void endRequest();

    Calls calls_;
    GDBusConnection* connection_ = nullptr;
    unsigned int objectId_ = 0;
    unsigned int requestId_ = 0;
    std::string requestPath_;
    std::string caller_;
    std::vector<Question> questions_;
    int closedByCaller_ = 0;
    int closedTooEarly_ = 0;
    bool requestMade_ = false;
    // The SaveFile call left unanswered.
    GDBusMethodInvocation* heldCall_ = nullptr;
};

}  // namespace tavrin::testing
