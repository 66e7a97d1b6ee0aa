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
};

class CLumExceptionExit : public CLumExceptionBase {
public:
    void Report() override {}
};
