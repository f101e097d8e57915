#pragma once
// Hands work from other threads to the main thread. Workers post; the world runs what was posted
// at the start of its next frame (a system that begins before every other), in posting order.
//
//   auto inbox = engine::MainThreadQueue::Of(world).inbox();   // on the main thread
//   std::thread([inbox] { ...; inbox->Post([] { /* main thread */ }); }).detach();
//
// The inbox outlives the world when a worker still holds it: what is posted after the world has
// gone is dropped, never run.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/world.h"

namespace engine {

class MainThreadInbox {
public:
    void Post(std::function<void()> fn);  // any thread
    // Main thread: runs everything posted so far (work posted while draining waits a frame).
    void Drain();
    void Close();  // what is still queued and whatever arrives later is dropped
    bool Empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    bool closed_ = false;
};

class MainThreadQueue : public WorldSystem {
public:
    static MainThreadQueue& Of(World& world) { return world.System<MainThreadQueue>(); }
    ~MainThreadQueue() override { inbox_->Close(); }
    int Order() const override { return -1000; }
    void BeginFrame(World&) override { inbox_->Drain(); }

    void Post(std::function<void()> fn) { inbox_->Post(std::move(fn)); }
    const std::shared_ptr<MainThreadInbox>& inbox() const { return inbox_; }

private:
    std::shared_ptr<MainThreadInbox> inbox_ = std::make_shared<MainThreadInbox>();
};

}  // namespace engine
