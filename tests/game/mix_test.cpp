// The game's mix as a player hears it. Each sound's level comes from the scene as built
// (clip, trim, bus, switch), at the default volumes, against the music it plays over; a
// whole level is recorded through OpenAL Soft's mixer (--mix) and metered.
#include <cmath>
#include <cstdio>
#include <string>

#include "audio/vortan_audio_manager.h"
#include "game_test_support.h"
#include "gameplay/doors.h"
#include "gameplay/feedback_events.h"
#include "mix_meter.h"
#include "shell/game_states.h"
#include "shell/ui_input_manager.h"
#include "topple_process.h"

namespace {

const Sound* FindSound(const ShellScene& shell, const std::string& name) {
  for (const Sound& s : shell.audioManager->sounds)
    if (s.clipName == name) return &s;
  return nullptr;
}

// The gain the sound plays at: its source's volume through its bus and switch.
double GainOf(const Sound& s) { return s.audioSource() ? s.audioSource()->effectiveGain() : 0; }


struct Figures {
  double overMusic, overMusicOnPhone, shareAbove300;
};

// One effect against the music: loudness of its first 100 ms over the music's loop, as
// played and through a 300 Hz high-pass (a phone's speaker).
Figures Measure(const mix::Signal& effect, const mix::Signal& music) {
  constexpr double kPhone = 300;
  const mix::Signal first = effect.Slice(0, 0.1);
  const mix::Signal firstOnPhone = mix::HighPass(effect, kPhone).Slice(0, 0.1);
  return {mix::Loudness(first) - mix::Loudness(music), mix::Loudness(firstOnPhone) - mix::Loudness(mix::HighPass(music, kPhone)),
          mix::EnergyShareAbove(effect, kPhone)};
}

mix::Signal Sine(double hz, double amplitude, double phase = 0, double seconds = 2, double offset = 0) {
  mix::Signal s;
  s.rate = 48000;
  s.channels.assign(1, std::vector<double>(static_cast<size_t>(seconds * s.rate)));
  for (size_t i = 0; i < s.channels[0].size(); ++i)
    s.channels[0][i] = offset + amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / s.rate + phase);
  return s;
}

}  // namespace

// The meter against signals whose figures are known: a 997 Hz sine at full scale in one
// channel reads -3.01 LUFS; a quarter-rate sine sampled 45 degrees off its crests peaks 3 dB
// over its samples.
TEST(Mix, TheMeterReadsSignalsWhoseFiguresAreKnown) {
  EXPECT_NEAR(mix::IntegratedLoudness(Sine(997, 1)), -3.01, 0.05);
  EXPECT_NEAR(mix::IntegratedLoudness(Sine(997, 0.1)), -23.01, 0.05);
  EXPECT_NEAR(mix::Loudness(Sine(997, 0.1).Slice(0, 0.1)), -23.01, 0.1);
  // Half the time 40 dB down: the relative gate keeps that out (ungated it would read -26);
  // the three blocks over the edge count with what sound they hold (-0.34 dB in all).
  mix::Signal gapped = Sine(997, 0.1, 0, 4);
  for (size_t i = 0; i < 2 * 48000; ++i) gapped.channels[0][i] *= 0.01;
  EXPECT_NEAR(mix::IntegratedLoudness(gapped), -23.35, 0.05);
  EXPECT_NEAR(mix::TruePeakDb(Sine(12000, 0.5, M_PI / 4, 0.5)), 20 * std::log10(0.5), 0.3);
  EXPECT_GT(mix::EnergyShareAbove(Sine(1000, 0.5), 300), 0.97);
  EXPECT_LT(mix::EnergyShareAbove(Sine(80, 0.5), 300), 0.02);
  EXPECT_NEAR(mix::DcOffset(Sine(440, 0.5, 0, 1, 0.04)), 0.04, 1e-3);
  EXPECT_NEAR(mix::DominantPitch(Sine(440, 0.5, 0, 0.1), 150, 4000), 440, 5);
}

TEST(Mix, EveryEffectStandsAFewDecibelsOverTheMusicAlsoOnAPhone) {
  GameWorld w;
  const Sound* music = FindSound(w.shell, "Music");
  ASSERT_TRUE(music && music->clip);
  const mix::Signal loop = mix::FromClip(*music->clip).Scaled(GainOf(*music));
  ASSERT_GT(loop.seconds(), 4);
  EXPECT_LT(mix::DcOffset(mix::FromClip(*music->clip)), 1e-3) << "the music";
  // Under the fanfare the music is on its way down in the first 100 ms: its mean power
  // there, and once it is down.
  const double down = VortanAudioManager::kDuckDecibels;
  double power = 0;
  for (int i = 0; i < 100; ++i)
    power += std::pow(10.0, std::max(down, -VortanAudioManager::kDuckDownDbPerSecond * (i + 0.5) / 1000) / 10) / 100;
  const mix::Signal gliding = loop.Scaled(std::sqrt(power)), ducked = loop.Scaled(std::pow(10.0, down / 20));
  int effects = 0;
  for (const Sound& s : w.shell.audioManager->sounds) {
    if (&s == music) continue;
    SCOPED_TRACE(s.clipName);
    ASSERT_TRUE(s.clip);
    ++effects;
    const mix::Signal clip = mix::FromClip(*s.clip);
    // The fanfare plays over the music ducked for it.
    const bool underDuck = s.clipName == "SuccessFanfare";
    const Figures f = Measure(clip.Scaled(GainOf(s)), underDuck ? gliding : loop);
    if (underDuck) {
      EXPECT_LE(Measure(clip.Scaled(GainOf(s)), ducked).overMusic, 8) << "over the music once down";
    }
    std::printf("%-16s over music %5.1f dB, on a phone %5.1f dB, above 300 Hz %3.0f%%, DC %.5f\n", s.clipName.c_str(),
                f.overMusic, f.overMusicOnPhone, 100 * f.shareAbove300, mix::DcOffset(clip));
    EXPECT_GE(f.overMusic, 3);
    EXPECT_LE(f.overMusic, 8);
    EXPECT_GE(f.overMusicOnPhone, 3);
    EXPECT_LE(f.overMusicOnPhone, 8);
    EXPECT_GE(f.shareAbove300, 0.7);
    EXPECT_LT(mix::DcOffset(clip), 1e-3);
  }
  EXPECT_GE(effects, 10);
}

TEST(Mix, AHelpfulDoorChimesUpAndAHarmfulOneDown) {
  GameWorld w;
  // Which chime each kind of door plays.
  struct Case {
    DoorsType type;
    const char* sound;
  };
  for (const Case& c : {Case{DoorsType::Add, "GateRise"}, Case{DoorsType::Multiply, "GateRise"},
                        Case{DoorsType::Subtract, "GateFall"}, Case{DoorsType::Divide, "GateFall"}}) {
    SCOPED_TRACE(c.sound);
    for (const Sound& s : w.shell.audioManager->sounds)
      if (s.audioSource()) s.audioSource()->Stop();
    auto& door = w.scene->CreateGameObject("Door").AddComponent<DoorBase>();
    door.doorsType = c.type;
    gameplay::FeedbackEvents::On_GateTaken.InvokeForTests(door, "door");
    for (const Sound& s : w.shell.audioManager->sounds)
      if (s.clipName != "Music") {
        EXPECT_EQ(s.audioSource() && s.audioSource()->isPlaying(), s.clipName == c.sound) << s.clipName;
      }
  }
  // And that the chimes go the way their names say.
  auto trend = [&](const char* name) {
    const Sound* s = FindSound(w.shell, name);
    EXPECT_TRUE(s && s->clip) << name;
    if (!s || !s->clip) return 0.0;
    const mix::Signal clip = mix::FromClip(*s->clip);
    const double t = clip.seconds();
    const double early = mix::DominantPitch(clip.Slice(0, t * 0.3), 150, 4000);
    const double late = mix::DominantPitch(clip.Slice(t * 0.45, t * 0.75), 150, 4000);
    std::printf("%s: %.0f Hz then %.0f Hz\n", name, early, late);
    return std::log2(late / early) * 12;  // semitones
  };
  EXPECT_GE(trend("GateRise"), 3) << "a helpful door rises";
  EXPECT_LE(trend("GateFall"), -3) << "a harmful door falls";
}

TEST(Mix, TheMusicStepsBackWhilePausedAndUnderTheFanfare) {
  GameWorld w;
  const Sound* music = FindSound(w.shell, "Music");
  ASSERT_TRUE(music);
  const double full = GainOf(*music);
  ASSERT_GT(full, 0);
  auto dbNow = [&] { return 20 * std::log10(GainOf(*music) / full); };
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
  w.scene->RunFrames(10);
  EXPECT_NEAR(dbNow(), 0, 0.01);
  w.shell.input->PauseButton();
  w.scene->RunFrames(30);
  ASSERT_EQ(w.shell.gameManager->stateMachine().currentState(), PauseState::Instance);
  EXPECT_NEAR(dbNow(), VortanAudioManager::kDuckDecibels, 0.5) << "paused";
  w.shell.input->ResumeButton();
  w.scene->RunFrames(30);
  EXPECT_NEAR(dbNow(), 0, 0.01) << "resumed";
  // The results card's fanfare: down while it plays, back up once it is over.
  gameplay::FeedbackEvents::On_ResultShown.InvokeForTests(3);
  w.scene->RunFrames(30);
  EXPECT_NEAR(dbNow(), VortanAudioManager::kDuckDecibels, 0.5) << "under the fanfare";
  w.scene->RunFrames(60 * 4);
  EXPECT_NEAR(dbNow(), 0, 0.01) << "after the fanfare";
}

TEST(Mix, TheBusLevelsScaleTheirOwnSoundsOnly) {
  GameWorld w;
  VortanAudioManager& audio = *w.shell.audioManager;
  const Sound* music = FindSound(w.shell, "Music");
  const Sound* tick = FindSound(w.shell, "DominoTick");
  const Sound* door = FindSound(w.shell, "GateRise");
  ASSERT_TRUE(music && tick && door);
  const double m = GainOf(*music), t = GainOf(*tick), d = GainOf(*door);
  audio.SetBusVolume(AudioBus::Ticks, audio.BusVolume(AudioBus::Ticks) / 2);
  EXPECT_NEAR(GainOf(*tick), t / 2, 1e-6);
  EXPECT_NEAR(GainOf(*music), m, 1e-6);
  EXPECT_NEAR(GainOf(*door), d, 1e-6);
  audio.SetBusVolume(AudioBus::Music, 0);
  EXPECT_EQ(GainOf(*music), 0);
  audio.SetBusVolume(AudioBus::Music, 7);  // clamped to full
  EXPECT_EQ(audio.BusVolume(AudioBus::Music), 1);
  // The switch still silences everything on its mixer, whatever the bus level.
  audio.StopAudios();
  EXPECT_EQ(GainOf(*door), 0);
  EXPECT_EQ(GainOf(*tick), 0);
  EXPECT_GT(GainOf(*music), 0);
}

// A whole level recorded as OpenAL Soft mixes it: the loudness a phone target asks for, and
// headroom for the true peak.
TEST(Mix, AWholeLevelPlaysAtTheTargetLoudnessWithHeadroom) {
  const TempDir dir;
  // The first level: every kind of sound but the fail sting in 19 s (the grand finale, 65 s
  // long, reads -18.3 LUFS too, but takes four times as long to play).
  for (const char* level : {"1"}) {
    SCOPED_TRACE(std::string("level ") + level);
    const std::string wav = dir / (std::string("level") + level + ".wav");
    const RunResult r = RunTopple({"--headless", "--autoplay", "--level", level, "--count", "1", "--mix", wav, "--data-dir",
                                   dir / "data"},
                                  dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    mix::Signal rec;
    std::string error;
    ASSERT_TRUE(mix::ReadWav(wav, rec, error)) << error;
    // Every frame of the run recorded, no more: 60 frames a second of game presentation.
    const std::string frames = FindIn(r.out, R"(over (\d+) frames)");
    ASSERT_FALSE(frames.empty()) << r.out;
    EXPECT_NEAR(rec.seconds(), std::stod(frames) / 60, 0.001);
    ASSERT_GT(rec.seconds(), 10);
    const double lufs = mix::IntegratedLoudness(rec), peak = mix::TruePeakDb(rec);
    std::printf("level %s: %.1f s, %.1f LUFS, true peak %.1f dBTP, DC %.5f\n", level, rec.seconds(), lufs, peak,
                mix::DcOffset(rec));
    EXPECT_NEAR(lufs, -18, 1);
    EXPECT_LE(peak, -1);
    EXPECT_LT(mix::DcOffset(rec), 1e-3);
  }
}
