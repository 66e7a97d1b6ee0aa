// What crosses the boundary between the suite's processes: the published list of each process's
// top-level windows (so that FindWindow and friends see the whole suite) and window messages
// posted or sent to another process's window over a Unix socket in the runtime folder.
// The in-process window and message core calls this layer; nothing here knows about queues.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace lumen::platform {

struct WindowRecord {
    HWND hwnd = nullptr;
    std::string className;
    std::string title;
    uint32_t processId = 0;
    uint32_t threadId = 0;
    bool visible = false;
};

// Replaces this process's published top-level windows ("<pid>.windows" in the runtime folder).
// Only handles of this process are published; an empty list removes the file.
void PublishWindows(const std::vector<WindowRecord>& ownTopLevelWindows);

// The published windows of every live process of the suite, this one included, ordered by
// process id and, within a process, as published. Records of a dead process, or of one whose id
// now belongs to another process, are never answered and their file is removed. Unreadable or
// damaged files are skipped.
std::vector<WindowRecord> PublishedWindows();

// Removes this process's record file (also done at normal exit).
void UnpublishWindows();

struct IncomingMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool wantsReply = false;  // sent rather than posted
    uint32_t senderProcess = 0;
};

// Answers a sent message; may be called later, from any thread, once (later calls do nothing).
// Dropping it unanswered makes the sender's SendRemoteMessage give 0.
using ReplyFunction = std::function<void(LRESULT)>;
using IncomingHandler = std::function<void(const IncomingMessage&, ReplyFunction reply)>;

// Listens on "<pid>.sock" in the runtime folder on a thread of its own and calls handler there
// for every accepted message (for a post, reply does nothing). Messages from another user, for a
// window of another process, with a false sender, or sent by a sender that has already gone are
// dropped. A running listener is stopped first. False when the socket cannot be made.
bool StartMessageListener(IncomingHandler handler);

// Stops the listener thread (joined) and removes the socket. Also done at normal exit.
void StopMessageListener();

// Returns once the handler has had every message whose sender had finished writing it before
// this call, also when that sender has ended since (the listener would otherwise come to such a
// message at its own pace). At once when no listener runs, or when called from the handler.
void DeliverWrittenMessages();

// For tests: watch is called each time DeliverWrittenMessages has asked the listener for a
// delivery, before it waits for it (null: no watch).
void SetDeliveryRequestWatchForTest(std::function<void()> watch);

// Queues the message at the process that owns hwnd. False when that process cannot be reached
// (gone, not listening, or its connection backlog is full); delivery is not confirmed. Once the
// process has taken the connection, beforeSending (when given) is called just before the message
// is written to it, so that what the caller records of the post comes before anything the target
// does on it.
bool PostRemoteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                       const std::function<void()>& beforeSending = nullptr);

// Sends the message to the process that owns hwnd and waits for its answer, calling serveSent
// every few milliseconds meanwhile so that this thread can answer messages sent to it (two
// programs sending to each other do not deadlock). Gives 0 at once when the peer is gone, refuses
// the connection or closes it without a well-formed answer, and 0 when timeout passes first.
LRESULT SendRemoteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                          const std::function<void()>& serveSent,
                          std::optional<std::chrono::milliseconds> timeout = std::nullopt);

}  // namespace lumen::platform
