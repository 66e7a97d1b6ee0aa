// The engine's own exceptions. CLumExceptionExit ends the program: it is thrown after an error
// box, or when the user cancels the insert-CD or resource-file box, and only the application's
// run loop catches it.
#pragma once

#include "platform/afx/object.h"

class CLumExceptionBase : public CObject {
public:
    ~CLumExceptionBase() override = default;
    // Called by the run loop before it deletes the exception; the text was shown before the throw.
    virtual void Report() {}
    // What the program answers when the exception ends it.
    virtual int ExitCode() const { return 1; }
};

class CLumExceptionExit : public CLumExceptionBase {
public:
    void Report() override {}
};

// The window closed while activity code waited inside an engine tick: the engine has shut down
// and the scene's objects are gone, so the wait must not return into that code. The program ends
// as a normal close does.
class CLumExceptionClosed : public CLumExceptionBase {
public:
    int ExitCode() const override { return 0; }
};
