#pragma once
// Where a frame's time goes: the loop, the scene and the renderer time their phases (input,
// gameplay tick, physics, UI, each draw pass, present) with FrameTrace::Scope. The worst
// frame's phases are always kept (a few clock reads a frame); with recording on, every
// phase of every frame is kept for a Chrome trace-event file (Perfetto opens it).
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FrameTrace {
 public:
  enum Phase : uint8_t {
    kFrame,        // the whole frame, from input to present
    kInput,        // window events and pointer input
    kTick,         // gameplay ticks (Update, routines, tweens, LateUpdate)
    kPhysics,      // fixed steps of the physics world (inside a tick)
    kGather,       // culling, batching, labels and shadows found
    kUi,           // the UI laid out into shapes
    kOpaque,       // draw passes...
    kShadows,
    kTransparent,
    kDrawUi,
    kPresent,      // the swap
    kPhaseCount
  };
  static const char* Name(Phase p);

  // Times a phase from construction to destruction (nested phases are timed within theirs).
  class Scope {
   public:
    explicit Scope(Phase p) : phase_(p), on_(timing_) {
      if (on_) begun_ = Clock::now();
    }
    ~Scope() {
      if (on_) FrameTrace::Add(phase_, begun_, Clock::now());
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Phase phase_;
    bool on_;
    std::chrono::steady_clock::time_point begun_;
  };

  // Phases are timed only while a frame loop that ends its frames runs (a windowed run).
  static void SetTiming(bool on) { timing_ = on; }
  // Keep every phase of every frame for Json (off: only the worst frame is kept).
  static void SetRecording(bool on);
  static bool recording() { return recording_; }
  // Closes a frame: the frame is numbered `frame`, and if it may count as the worst (not the
  // first, which opens the window) and is the slowest so far its phases are kept as the worst.
  static void EndFrame(uint64_t frame, bool mayBeWorst = true);
  // Forgets the phases of a frame that was not run (the window minimised).
  static void DropFrame() { frame_.clear(); }
  // "worst frame: 153, 41.2 ms, slowest phase: present 30.1 ms"; empty before a frame ended.
  static std::string WorstLine();
  // The recorded phases as Chrome trace-event JSON.
  static std::string Json();
  // Forgets everything (recording off).
  static void Reset();

 private:
  using Clock = std::chrono::steady_clock;
  struct Event {
    Phase phase;
    Clock::time_point begun, ended;
  };
  static void Add(Phase p, Clock::time_point begun, Clock::time_point ended);

  static inline bool timing_ = false;
  static inline bool recording_ = false;
  static inline std::vector<Event> events_;         // every frame's, while recording
  static inline std::vector<Event> frame_;          // the frame under way
  static inline std::vector<Event> worst_;          // the slowest frame's
  static inline uint64_t worstFrame_ = 0;
  static inline double worstSeconds_ = -1;
  static inline Clock::time_point origin_ = Clock::now();
};

}  // namespace engine
