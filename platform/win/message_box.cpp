/*
 * Shows a message box through the current backend and answers with the id of the chosen button,
 * tracing the caption, the text and the chosen word. The box type's button set becomes a list of
 * words for the backend, and the word the backend answers is mapped back to its id.
 */
#include "platform/win/message_box.h"

#include <atomic>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/trace.h"
#include "platform/win/end_requests.h"

int MessageBox(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    struct Choice {
        const char* word;
        int id;
    };
    // The order here is the order of the buttons, and defaultButton indexes into it.
    std::vector<Choice> choices;
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            choices = {{"ok", IDOK}, {"cancel", IDCANCEL}};
            break;
        case MB_ABORTRETRYIGNORE:
            choices = {{"abort", IDABORT}, {"retry", IDRETRY}, {"ignore", IDIGNORE}};
            break;
        case MB_YESNOCANCEL:
            choices = {{"yes", IDYES}, {"no", IDNO}, {"cancel", IDCANCEL}};
            break;
        case MB_YESNO:
            choices = {{"yes", IDYES}, {"no", IDNO}};
            break;
        case MB_RETRYCANCEL:
            choices = {{"retry", IDRETRY}, {"cancel", IDCANCEL}};
            break;
        default:
            choices = {{"ok", IDOK}};
            break;
    }
    lumen::backend::MessageBoxRequest request;
    request.caption = caption ? caption : "Error";
    request.text = text ? text : "";
    for (const Choice& c : choices)
        request.buttons.push_back(c.word);
    // The shifted default-button field is an index into choices. An index past the last button,
    // such as a third default on a two-button box, falls back to the first button.
    int defaultButton = static_cast<int>((type & MB_DEFMASK) >> 8);
    request.defaultButton = defaultButton < static_cast<int>(choices.size()) ? defaultButton : 0;
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            request.icon = lumen::backend::MessageBoxRequest::Icon::Error;
            break;
        case MB_ICONQUESTION:
            request.icon = lumen::backend::MessageBoxRequest::Icon::Question;
            break;
        case MB_ICONEXCLAMATION:
            request.icon = lumen::backend::MessageBoxRequest::Icon::Warning;
            break;
        case MB_ICONASTERISK:
            request.icon = lumen::backend::MessageBoxRequest::Icon::Information;
            break;
        default:
            break;
    }
    // The flag goes to the backend through the request and is also watched by BoxWatch. If it is
    // already set once the watch exists, no box is shown at all.
    std::atomic<bool> cancelled{false};
    request.cancelled = &cancelled;
    std::string answer;
    {
        lumen::platform::BoxWatch watch(cancelled);
        if (!cancelled) answer = lumen::backend::CurrentBackend().ShowMessageBox(request);
    }
    // Gone as if cancelled: Cancel where the box has it, else as Escape leaves it, its default.
    if (cancelled) answer = "cancel";
    // The result starts as the default button, so an answer that matches no word keeps the
    // default. For example, "cancel" on a Yes/No box answers its default button.
    int result = choices[size_t(request.defaultButton)].id;
    std::string word = choices[size_t(request.defaultButton)].word;
    for (const Choice& c : choices)
        if (answer == c.word) {
            result = c.id;
            word = c.word;
        }
    lumen::backend::Trace("msgbox " + lumen::backend::TraceQuoted(request.caption) + " " +
                          lumen::backend::TraceQuoted(request.text) + " -> " + word);
    return result;
}
