#pragma once

#include <atomic>
#include <functional>

// "Something the loop depends on changed": set from any thread. Setting it also
// tells its owner, which on the message side hands the audio thread's renderer what
// it cannot read for itself. Reads and clears like an atomic flag.
class RenderRequest
{
public:
    explicit RenderRequest (std::function<void()> onRequest) : requested (std::move (onRequest)) {}

    RenderRequest& operator= (bool dirty)
    {
        flag.store (dirty);
        if (dirty && requested)
            requested();
        return *this;
    }

    void store (bool dirty) { *this = dirty; }
    bool load() const noexcept { return flag.load(); }
    operator bool() const noexcept { return flag.load(); }

    RenderRequest (const RenderRequest&) = delete;
    RenderRequest& operator= (const RenderRequest&) = delete;

private:
    std::atomic<bool> flag { true };
    std::function<void()> requested;
};
