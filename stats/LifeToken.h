#pragma once
// LifeToken: lets a handler that an object registered on someone else's event find out that the
// object has since been destroyed. MulticastEvent invokes a snapshot of its handlers, so a handler
// removed during an invocation (because a handler before it destroyed its owner) is still called
// once more; a handler made with Guard() checks the token first and then does nothing.
//
// Every stat-system object that subscribes to another's event owns one token, removes its handlers
// in its destructor (so no event keeps a stale entry), and wraps each handler in Guard() (so the
// snapshot case is safe too). Single-threaded, like the rest of the stat system.
#include <memory>
#include <utility>

class LifeToken {
  public:
    LifeToken() : token_(std::make_shared<char>()) {}
    // A copied object is a new life; it never shares the original's token.
    LifeToken(const LifeToken&) : LifeToken() {}
    LifeToken& operator=(const LifeToken&) { return *this; }

    // Wraps `handler` so that it runs only while the token's owner is alive.
    template <class F>
    auto Guard(F handler) const {
        return [watch = std::weak_ptr<char>(token_), handler = std::move(handler)](auto& sender,
                                                                                   auto& args) {
            if (!watch.expired()) handler(sender, args);
        };
    }

  private:
    std::shared_ptr<char> token_;
};
