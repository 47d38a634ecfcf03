/*
 * Exercises sound from the bottom up: synthesise turns recipes of tones into 16-bit samples,
 * ClipLibrary makes and keeps named clips, Mixer adds channels into a buffer, and AudioSource
 * plays clips through engine.audio(). The fixture moves time on by running engine frames. What was
 * started is read with takePlayed(), which also empties the list, so each call tells just what is
 * new. The tests that open the device look at the mixer's voices as well, to see which samples
 * play where and how loud.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Synthesizer.h"
#include "engine/platform/DebugLog.h"

using namespace engine;

namespace {

// Widened to int before abs, because the magnitude of -32768 does not fit 16 bits. No samples give
// 0.
int peak(const std::vector<std::int16_t>& samples) {
    int loudest = 0;
    for (std::int16_t sample : samples) loudest = std::max(loudest, std::abs(int(sample)));
    return loudest;
}

// Loads an empty scene 0 at once, so that source() has an active scene to create its objects in.
struct AudioFixture : ::testing::Test {
    Engine engine{1};

    void SetUp() override {
        engine.log().setEcho(false);
        engine.scenes().registerScene(0, [](Scene&) {});
        engine.scenes().loadScene(0);
        engine.scenes().applyPendingLoad();
    }
    AudioSource& source(const std::string& name) {
        return engine.scenes().activeScene().create(name).addComponent<AudioSource>();
    }
    // Runs whole frames of 1/60 s, rounded up: 1.01 s becomes 61 frames. Time may therefore
    // overshoot by less than one frame.
    void seconds(double length) {
        for (int i = 0; i < static_cast<int>(std::ceil(length * 60.0)); ++i) engine.frame(1.0f / 60.0f);
    }
};

}  // namespace

TEST(ClipLibraryTest, EveryClipIsAudibleOfItsLengthAndTheSameEachTime) {
    ClipLibrary library;
    // The second library makes its clips on its own, so equal samples show that synthesis gives
    // the same result each time and not merely that a clip was kept.
    ClipLibrary another;
    for (const std::string& name : ClipLibrary::names()) {
        const ClipHandle clip = library.find(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name(), name);
        EXPECT_GT(clip->duration(), 0.02) << name;
        EXPECT_GT(peak(clip->samples()), 3000) << name;
        EXPECT_EQ(another.find(name)->samples(), clip->samples()) << name;
        EXPECT_EQ(library.find(name), clip) << "synthesised once";
    }
    for (const char* needed :
         {"click", "kick", "jump", "hit", "gameOver", "run", "music", "coin", "countdown", "go", "ability"})
        EXPECT_TRUE(library.find(needed)) << needed;
    EXPECT_FALSE(library.find("applause"));

    // The loops are whole periods that start and end near silence, so they repeat without a click.
    const ClipHandle music = library.find("music");
    // The expected sizes are cut down to whole samples by the conversion.
    EXPECT_EQ(music->samples().size(), std::size_t(12.8 * AudioClip::kSampleRate));
    EXPECT_EQ(library.find("run")->samples().size(), std::size_t(0.36 * AudioClip::kSampleRate));
    for (const char* loop : {"music", "run"}) {
        const auto& samples = library.find(loop)->samples();
        EXPECT_LT(std::abs(int(samples.front())), 500) << loop;
        EXPECT_LT(std::abs(int(samples.back())), 500) << loop;
    }
}

TEST(ClipLibraryTest, ClipsMadeInTheBackgroundAreTheOnesMadeOnDemand) {
    ClipLibrary onDemand;
    ClipLibrary prepared;
    std::vector<std::string> names = ClipLibrary::names();
    // A name the library does not know must neither upset the background work nor turn into a
    // clip.
    names.push_back("applause");
    prepared.prepareInBackground(names);
    prepared.prepareInBackground({"music", "click"});  // already on their way: not made twice
    for (const std::string& name : ClipLibrary::names()) {
        const ClipHandle clip = prepared.find(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name(), name);
        // Compares the contents with those of a library that never prepared anything, so the way a
        // clip was made cannot be heard.
        EXPECT_EQ(clip->samples(), onDemand.find(name)->samples()) << name;
        EXPECT_EQ(prepared.find(name), clip) << "kept once made";
    }
    EXPECT_FALSE(prepared.find("applause"));

    // Going while the clips are still being made waits for them rather than leaving the thread behind.
    ClipLibrary abandoned;
    abandoned.prepareInBackground(ClipLibrary::names());
}

TEST(SynthesizerTest, TonesHaveTheirPitchPlaceAndLength) {
    // One second of a 441 Hz sine crosses zero twice per period.
    const auto sine = synthesise({{Tone{Waveform::Sine, 441, 441, 0, 1.0f, 0.0f, 0.0f, 0.5f}}});
    ASSERT_EQ(sine.size(), std::size_t(AudioClip::kSampleRate));
    int crossings = 0;
    // Counts changes of sign between neighbouring samples. 441 periods with two crossings each
    // make 882; the margin of 3 allows for the two ends.
    for (std::size_t i = 1; i < sine.size(); ++i) crossings += (sine[i - 1] < 0) != (sine[i] < 0);
    EXPECT_NEAR(crossings, 882, 3);
    // A volume of 0.5 is about half of 32767.
    EXPECT_NEAR(peak(sine), 16384, 100);

    // A tone placed late is silent before it; the recipe's length wins over its tones.
    const auto late = synthesise({{Tone{Waveform::Square, 200, 200, 0.5f, 0.25f, 0.0f, 0.0f, 0.5f}}, 1.0f});
    ASSERT_EQ(late.size(), std::size_t(AudioClip::kSampleRate));
    const std::vector<std::int16_t> before(late.begin(), late.begin() + AudioClip::kSampleRate / 2);
    // Leaves out 100 samples after the start and 400 before the end, so the edges of the tone do
    // not matter.
    const std::vector<std::int16_t> during(late.begin() + AudioClip::kSampleRate / 2 + 100,
                                           late.begin() + AudioClip::kSampleRate * 3 / 4 - 400);
    const std::vector<std::int16_t> after(late.begin() + AudioClip::kSampleRate * 3 / 4, late.end());
    EXPECT_EQ(peak(before), 0);
    EXPECT_GT(peak(during), 16000);
    EXPECT_EQ(peak(after), 0);

    // Layers add up and are clipped rather than wrapped.
    const Tone loud{Waveform::Square, 100, 100, 0, 0.1f, 0.0f, 0.0f, 0.9f};
    // Two layers at 0.9 add up to 1.8 times full scale. Clipping holds the peak at 32767, whereas
    // wrapping would turn a positive sum negative, which the check of sample 10 would catch.
    const auto clipped = synthesise({{loud, loud}});
    EXPECT_EQ(peak(clipped), 32767);
    EXPECT_GT(clipped[10], 0);
}

TEST_F(AudioFixture, PlayReportsTheSoundAndLastsTheClipsLength) {
    AudioSource& effects = source("SoundSource");
    effects.setClip(engine.audio().clip("countdown"));
    effects.setVolume(0.5f);
    EXPECT_FALSE(effects.isPlaying());
    effects.play();
    EXPECT_TRUE(effects.isPlaying());
    const auto played = engine.audio().takePlayed();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "countdown");
    EXPECT_EQ(played[0].source, "SoundSource");
    EXPECT_FLOAT_EQ(played[0].volume, 0.5f);
    EXPECT_FALSE(played[0].muted);
    EXPECT_TRUE(engine.audio().takePlayed().empty());

    // Stops 0.05 s short of the end. Rounding up to a frame adds less than 0.017 s, so the sound
    // must still be playing; the next 0.1 s takes it past its end.
    seconds(effects.clip()->duration() - 0.05);
    EXPECT_TRUE(effects.isPlaying());
    seconds(0.1);
    EXPECT_FALSE(effects.isPlaying());

    // Frozen game time does not hold a sound.
    engine.setTimeScale(0.0f);
    effects.play();
    seconds(1.0);
    EXPECT_FALSE(effects.isPlaying());
}

TEST_F(AudioFixture, LoopingSourcePlaysUntilStoppedOrDisabled) {
    AudioSource& steps = source("moveSource");
    steps.setClip(engine.audio().clip("run"));
    steps.setLoop(true);
    steps.play();
    // More than eight times the 0.36 s of the clip, so it must have started over.
    seconds(3.0);
    EXPECT_TRUE(steps.isPlaying());
    steps.stop();
    EXPECT_FALSE(steps.isPlaying());

    steps.play();
    steps.gameObject().setActive(false);
    EXPECT_FALSE(steps.isPlaying());
    // Empties the list of what was started so far, so that an empty list below proves that the
    // inactive source reported nothing.
    engine.audio().takePlayed();
    steps.play();  // an inactive source plays nothing
    EXPECT_FALSE(steps.isPlaying());
    EXPECT_TRUE(engine.audio().takePlayed().empty());
}

TEST_F(AudioFixture, MutedSourcePlaysSilentlyAndSaysSo) {
    AudioSource& music = source("bgSource");
    music.setClip(engine.audio().clip("music"));
    music.setLoop(true);
    music.setMute(true);
    music.play();
    music.playOneShot(engine.audio().clip("click"), 0.8f);
    const auto played = engine.audio().takePlayed();
    // Muting does not hold a sound back: the clip and the one-shot are both reported, at volume 0
    // whatever factor was asked for.
    ASSERT_EQ(played.size(), 2u);
    for (const PlayedSound& sound : played) {
        EXPECT_TRUE(sound.muted);
        EXPECT_EQ(sound.volume, 0.0f);
    }
    EXPECT_TRUE(music.isPlaying());
}

TEST_F(AudioFixture, OneShotsCarryTheirVolumeFactorAndCountAsPlaying) {
    AudioSource& effects = source("soundSource");
    effects.setVolume(0.5f);
    effects.playOneShot(engine.audio().clip("gameOver"), 0.4f);
    effects.playOneShot("hit", 0.8f);
    // An empty handle and an unknown name are passed over without a report, so four calls leave
    // two sounds.
    effects.playOneShot(ClipHandle{});
    effects.playOneShot("no-such-clip");
    const auto played = engine.audio().takePlayed();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].clip, "gameOver");
    // The source's volume times the factor of the shot: 0.5 * 0.4 = 0.2, and 0.5 * 0.8 = 0.4 for
    // the next.
    EXPECT_FLOAT_EQ(played[0].volume, 0.2f);
    EXPECT_TRUE(played[0].oneShot);
    EXPECT_FLOAT_EQ(played[1].volume, 0.4f);

    // The longer of the two decides; the source's own clip was never started.
    EXPECT_TRUE(effects.isPlaying());
    // \"hit\" is over by now, but \"gameOver\" is longer and keeps the source playing.
    seconds(engine.audio().clip("hit")->duration() + 0.05);
    EXPECT_TRUE(effects.isPlaying());
    seconds(engine.audio().clip("gameOver")->duration());
    EXPECT_FALSE(effects.isPlaying());
}

TEST_F(AudioFixture, PlayOnAwakeStartsBeforeTheFirstUpdateAndOnEachLaterEnable) {
    AudioSource& music = source("bgSource");
    music.setClip("music");
    music.setLoop(true);
    music.setPlayOnAwake(true);
    // Setting the flag starts nothing by itself; the first frames do.
    EXPECT_FALSE(music.isPlaying());
    seconds(0.1);
    EXPECT_TRUE(music.isPlaying());
    music.gameObject().setActive(false);
    // No frame runs between this and the check, so enabling the object must start the clip at
    // once. That is the second of the two reported sounds.
    music.gameObject().setActive(true);
    EXPECT_TRUE(music.isPlaying());
    const auto played = engine.audio().takePlayed();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1].clip, "music");
}

TEST_F(AudioFixture, UnknownClipIsNullAndLogged) {
    EXPECT_FALSE(engine.audio().clip("fanfare"));
    const auto lines = engine.log().takeLines();
    // Exactly one line, so the failed lookup is logged once and nothing before it left a line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("fanfare"), std::string::npos);
}

TEST(MixerTest, ChannelsAddUpAtTheirVolumesAndEndSilent) {
    const std::vector<std::int16_t> first{1000, 2000, 3000, -4000};
    const std::vector<std::int16_t> second{100, -100};
    const std::vector<std::int16_t> loud{30000, -30000};
    Mixer mixer;
    mixer.reserveChannels(3);
    // Filled with 7 to show that mix overwrites the buffer instead of adding to what it holds.
    std::vector<std::int16_t> out(6, 7);
    mixer.mix(out);
    EXPECT_EQ(out, std::vector<std::int16_t>(6, 0)) << "silent channels write silence";

    mixer.play(0, first, false);
    mixer.setVolume(1, 0.5f);
    mixer.play(1, second, false);
    mixer.mix(out);
    // The second channel counts half: 1000 + 50 = 1050 and 2000 - 50 = 1950. It ends after two
    // samples, the first goes on alone to the fourth, and silence fills the rest.
    EXPECT_EQ(out, (std::vector<std::int16_t>{1050, 1950, 3000, -4000, 0, 0}));
    EXPECT_FALSE(mixer.voice(0).samples) << "an ended sound frees its channel";
    EXPECT_FALSE(mixer.voice(1).samples);

    // The volume holds for the channel's next sound; sounds together clip rather than wrap.
    mixer.play(1, loud, false);
    mixer.play(2, loud, false);
    mixer.setVolume(2, 7.0f);
    out.assign(2, 0);
    mixer.mix(out);
    // Channel 1 still has its 0.5 and gives 15000. With channel 2 on top the sum passes 32767, and
    // on the negative side -32768, so both samples stop at the limits.
    EXPECT_EQ(out, (std::vector<std::int16_t>{32767, -32768}));
    mixer.play(1, loud, false);
    // A negative volume counts as 0 and does not invert the sound: what remains is channel 1
    // alone, 30000 * 0.5 = 15000.
    mixer.setVolume(2, -1.0f);
    mixer.play(2, loud, false);
    mixer.mix(out);
    EXPECT_EQ(out, (std::vector<std::int16_t>{15000, -15000}));
}

TEST(MixerTest, LoopsGoOnAcrossBuffersUntilHaltedAndPlayRestarts) {
    // Longer than the mixer's working block, so a loop wraps inside one and across one's edge.
    std::vector<std::int16_t> loop(700);
    // Each sample holds its own place plus one, so a heard value tells exactly where in the loop
    // it came from.
    for (std::size_t i = 0; i < loop.size(); ++i) loop[i] = static_cast<std::int16_t>(i + 1);
    Mixer mixer;
    mixer.reserveChannels(1);
    mixer.play(0, loop, true);
    std::vector<std::int16_t> heard;
    // The sizes add up to 2400: three full rounds of 700 and 300 samples of a fourth, cut at
    // uneven places.
    for (std::size_t size : {1u, 1500u, 299u, 600u}) {
        std::vector<std::int16_t> out(size);
        mixer.mix(out);
        heard.insert(heard.end(), out.begin(), out.end());
    }
    for (std::size_t i = 0; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], static_cast<std::int16_t>(i % loop.size() + 1)) << "sample " << i;

    // The loop stands 300 samples into a round here, so hearing 1, 2, 3 can only come from a
    // restart.
    mixer.play(0, loop, true);
    std::vector<std::int16_t> out(3);
    mixer.mix(out);
    EXPECT_EQ(out, (std::vector<std::int16_t>{1, 2, 3})) << "play starts again from the beginning";
    mixer.halt(0);
    mixer.mix(out);
    EXPECT_EQ(out, (std::vector<std::int16_t>{0, 0, 0}));

    mixer.reserveChannels(5);
    EXPECT_EQ(mixer.channels(), 5u);
    mixer.reserveChannels(2);
    EXPECT_EQ(mixer.channels(), 5u) << "channels are never taken away";
}

TEST_F(AudioFixture, LoopsStartedBeforeTheDeviceOpensPlayOnceItDoesAtTheirVolumeAndOneShotsDoNot) {
    AudioSource& music = source("music");
    music.setClip(engine.audio().clip("music"));
    music.setLoop(true);
    music.play();
    // Set after play() and before there is a device, so opening it must take up the volume of that
    // moment.
    music.setVolume(0.5f);
    AudioSource& stopped = source("stopped");
    stopped.setClip(engine.audio().clip("run"));
    stopped.setLoop(true);
    stopped.play();
    stopped.stop();
    AudioSource& effects = source("effects");
    effects.playOneShot(engine.audio().clip("kick"));
    // Two calls of play() and one one-shot; stopping a source does not take its report back.
    EXPECT_EQ(engine.audio().takePlayed().size(), 3u) << "started and reported without a device";

    ASSERT_TRUE(engine.audio().openDevice());
    const Mixer::Voice tune = engine.audio().voice(0);
    // Compares addresses, not contents: the voice points straight at the samples of the clip.
    EXPECT_EQ(tune.samples, engine.audio().clip("music")->samples().data());
    EXPECT_TRUE(tune.loop);
    EXPECT_FLOAT_EQ(tune.volume, 0.5f);
    // Covers all the channels of the second and third sources: the stopped loop must not come
    // back, and a one-shot from before the device opened is not made up for.
    for (int channel = AudioSystem::kChannelsPerSource; channel < 3 * AudioSystem::kChannelsPerSource;
         ++channel)
        EXPECT_FALSE(engine.audio().voice(channel).samples) << "channel " << channel;
}

TEST_F(AudioFixture, WithADeviceEachSourcePlaysOnItsOwnMixerChannels) {
    ASSERT_TRUE(engine.audio().openDevice()) << "the dummy driver always opens";
    AudioSource& first = source("first");
    AudioSource& second = source("second");
    first.setClip(engine.audio().clip("music"));
    first.setLoop(true);
    first.play();
    second.setVolume(0.5f);
    second.playOneShot(engine.audio().clip("run"), 0.5f);
    // The mixer plays the clip's own samples: no copy of the tune is made for each speaker.
    const ClipHandle music = engine.audio().clip("music");
    const Mixer::Voice tune = engine.audio().voice(0);
    EXPECT_EQ(tune.samples, music->samples().data());
    EXPECT_EQ(tune.length, music->samples().size());
    EXPECT_TRUE(tune.loop);
    EXPECT_FLOAT_EQ(tune.volume, 1.0f);
    // The second source's first one-shot channel comes after the first source's own four.
    const Mixer::Voice steps = engine.audio().voice(AudioSystem::kChannelsPerSource + 1);
    EXPECT_EQ(steps.length, engine.audio().clip("run")->samples().size());
    EXPECT_FALSE(steps.loop);
    // The source's 0.5 times the shot's 0.5.
    EXPECT_FLOAT_EQ(steps.volume, 0.25f);

    // No frame runs from here on, so volume, mute and stop must reach the playing voice directly.
    first.setVolume(0.25f);
    EXPECT_FLOAT_EQ(engine.audio().voice(0).volume, 0.25f);
    first.setMute(true);
    EXPECT_FLOAT_EQ(engine.audio().voice(0).volume, 0.0f);
    first.stop();
    EXPECT_FALSE(engine.audio().voice(0).samples);
    EXPECT_FALSE(engine.audio().voice(AudioSystem::kChannelsPerSource * 5).samples) << "no such channel";
}
