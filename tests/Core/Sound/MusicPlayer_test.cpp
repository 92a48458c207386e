#include <gtest/gtest.h>

#include <string>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/ErrorDialog.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Sound/MusicPlayer.h"
#include "Core/Sound/MusicFixtures.h"

namespace {

using fixture::WaveOptions;

// A player of its own over the real device, in a scratch folder whose kvaro/music holds
// track01 (0.3 s), track02 (2 s) and a broken track03; the other tracks are missing.
class MusicPlayerTest : public ::testing::Test {
protected:
	static void SetUpTestSuite()
	{
		char temp[MAX_PATH];
		GetTempPathA(MAX_PATH, temp);
		media = std::string(temp) + "zelt_MusicPlayerMedia";
		CreateDirectoryA(media.c_str(), nullptr);
		WaveOptions shortTone;
		shortTone.sampleRate = 22050;
		shortTone.frames = 6615;
		WaveOptions longTone;
		longTone.sampleRate = 44100;
		longTone.frames = 88200;
		made = fixture::MakeMp3(media + "\\short.mp3", shortTone, 32) && fixture::MakeMp3(media + "\\long.mp3", longTone, 64);
	}

	void TearDown() override { ResetConfigDefaults(); }

	static void TearDownTestSuite() { fixture::TestFolder::Remove(media); }

	void SetUp() override
	{
		ResetConfigDefaults();
		ASSERT_TRUE(made) << "lame did not produce the test MP3s";
		ASSERT_TRUE(CopyFileA((media + "\\short.mp3").c_str(), "kvaro\\music\\track01.mp3", FALSE));
		ASSERT_TRUE(CopyFileA((media + "\\long.mp3").c_str(), "kvaro\\music\\track02.mp3", FALSE));
		ASSERT_TRUE(fixture::WriteBytes("kvaro/music/track03.mp3", std::vector<std::uint8_t>(3000, 0xFF)));
		for (int i = 0; i < MusicPlayer::TRACK_COUNT; ++i) {
			char path[64];
			std::snprintf(path, sizeof path, "kvaro/music/track%02d.mp3", i + 1);
			paths[i] = path;
			tracks[i] = paths[i].c_str();
		}
	}

	bool Open(float volume = 0.6f) { return player.OpenDevice(tracks, volume); }

	static std::string media;
	static bool made;
	fixture::TestFolder folder;
	std::string paths[MusicPlayer::TRACK_COUNT];
	const char* tracks[MusicPlayer::TRACK_COUNT] = {};
	MusicPlayer player;
};

std::string MusicPlayerTest::media;
bool MusicPlayerTest::made = false;

}  // namespace

TEST_F(MusicPlayerTest, NothingPlaysBeforeTheDeviceIsOpen)
{
	EXPECT_FALSE(player.Play());
	EXPECT_FALSE(player.SelectTrack(1));
	EXPECT_EQ(player.CurrentTrack(), 1);  // still recorded
	EXPECT_EQ(player.Stream(), nullptr);
	player.Pause();
	player.Resume();
	player.Stop();
}

TEST_F(MusicPlayerTest, OpenDeviceKeepsThePlaylistAndTheVolumeAsGiven)
{
	ASSERT_TRUE(Open(1.7f));
	EXPECT_TRUE(player.HasDevice());
	EXPECT_EQ(player.TrackCount(), 13);
	EXPECT_FLOAT_EQ(player.Volume(), 1.7f);
	EXPECT_EQ(player.TrackPath(0), "kvaro/music/track01.mp3");
	EXPECT_EQ(player.TrackPath(12), "kvaro/music/track13.mp3");
	EXPECT_EQ(player.TrackPath(13), "");
	EXPECT_EQ(player.CurrentTrack(), 0);
	EXPECT_EQ(player.Stream(), nullptr);
	EXPECT_TRUE(player.Repeat());
	player.Close();
	EXPECT_FALSE(player.HasDevice());
	EXPECT_EQ(player.TrackPath(0), "");
}

TEST_F(MusicPlayerTest, SelectStartsANewTrackAndLeavesTheCurrentOneAlone)
{
	ASSERT_TRUE(Open());
	// Track 0 is already current: nothing starts, even though nothing plays.
	EXPECT_TRUE(player.SelectTrack(0));
	EXPECT_EQ(player.Stream(), nullptr);
	ASSERT_TRUE(player.SelectTrack(1));
	audio::OutputStream* stream = player.Stream();
	ASSERT_NE(stream, nullptr);
	EXPECT_TRUE(stream->IsPlaying());
	EXPECT_TRUE(stream->GetRepeat());
	EXPECT_FLOAT_EQ(stream->GetVolume(), 0.6f);
	EXPECT_TRUE(player.SelectTrack(1));
	EXPECT_EQ(player.Stream(), stream);
	// Play restarts the current track from its beginning.
	ASSERT_TRUE(fixture::WaitFor([&] { return stream->GetPosition() > 4410; }));
	ASSERT_TRUE(player.Play());
	ASSERT_NE(player.Stream(), nullptr);
	EXPECT_LT(player.Stream()->GetPosition(), 4410u);
	// Setting the current track starts nothing; the next Play starts that track.
	audio::OutputStream* playing = player.Stream();
	player.SetCurrentTrack(2);
	EXPECT_EQ(player.CurrentTrack(), 2);
	EXPECT_EQ(player.Stream(), playing);
	EXPECT_FALSE(player.Play());  // track03 is broken
	EXPECT_EQ(player.Stream(), nullptr);
	player.SetCurrentTrack(0);
	EXPECT_TRUE(player.Play());
}

TEST_F(MusicPlayerTest, MissingBrokenOrOutOfRangeTracksStaySilent)
{
	ASSERT_TRUE(Open());
	ASSERT_TRUE(player.SelectTrack(1));
	for (int index : {2, 5, 12, 13, -1, 99}) {
		SCOPED_TRACE(index);
		EXPECT_FALSE(player.SelectTrack(index));
		EXPECT_EQ(player.CurrentTrack(), index);
		EXPECT_EQ(player.Stream(), nullptr);  // the previous track stopped
	}
	// After a failed start the same index again is "current": true, and still silent.
	EXPECT_TRUE(player.SelectTrack(99));
	EXPECT_EQ(player.Stream(), nullptr);
}

TEST_F(MusicPlayerTest, VolumeIsClampedAndApplied)
{
	ASSERT_TRUE(Open());
	ASSERT_TRUE(player.SelectTrack(1));
	const struct {
		float given;
		float stored;
	} cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.given);
		player.SetVolume(c.given);
		EXPECT_FLOAT_EQ(player.Volume(), c.stored);
		EXPECT_FLOAT_EQ(player.Stream()->GetVolume(), c.stored);
	}
	player.Stop();
	player.SetVolume(0.4f);  // no stream: only stored
	EXPECT_FLOAT_EQ(player.Volume(), 0.4f);
}

TEST_F(MusicPlayerTest, PauseAndResumeContinueTheSameStream)
{
	ASSERT_TRUE(Open());
	ASSERT_TRUE(player.SelectTrack(1));
	audio::OutputStream* stream = player.Stream();
	ASSERT_TRUE(fixture::WaitFor([&] { return stream->GetPosition() > 4410; }));
	player.Pause();
	EXPECT_EQ(player.Stream(), stream);
	EXPECT_FALSE(stream->IsPlaying());
	const std::uint64_t paused = stream->GetPosition();
	stream->SetVolume(0.1f);  // the stored volume comes back with the resume
	player.Resume();
	EXPECT_EQ(player.Stream(), stream);
	EXPECT_TRUE(stream->IsPlaying());
	EXPECT_FLOAT_EQ(stream->GetVolume(), 0.6f);
	EXPECT_GE(stream->GetPosition(), paused);
	EXPECT_TRUE(fixture::WaitFor([&] { return stream->GetPosition() > paused + 2205; }));
}

TEST_F(MusicPlayerTest, TrackLoopsUntilStopped)
{
	ASSERT_TRUE(Open());
	ASSERT_TRUE(player.Play());  // track 0: the short one
	audio::OutputStream* stream = player.Stream();
	ASSERT_NE(stream, nullptr);
	EXPECT_TRUE(fixture::WaitFor([&] { return stream->GetRepeatCount() >= 1; }));
	EXPECT_TRUE(stream->IsPlaying());
	player.Stop();
	EXPECT_EQ(player.Stream(), nullptr);
	EXPECT_TRUE(player.SelectTrack(0));  // current: not restarted
	EXPECT_EQ(player.Stream(), nullptr);
	player.Resume();  // nothing to resume
	EXPECT_EQ(player.Stream(), nullptr);
}

TEST_F(MusicPlayerTest, MusicSwitchedOffPlaysNothingButKeepsTheChoice)
{
	ASSERT_TRUE(Open());
	ASSERT_TRUE(player.SelectTrack(1));
	Config.useBgm = false;
	EXPECT_FALSE(player.Play());
	EXPECT_FALSE(player.SelectTrack(0));
	EXPECT_EQ(player.CurrentTrack(), 0);
	// Turning the music on again: the setting, then a fresh start of the current track.
	Config.useBgm = true;
	EXPECT_TRUE(player.Play());
	ASSERT_NE(player.Stream(), nullptr);
	EXPECT_TRUE(player.Stream()->IsPlaying());
}

namespace {

// The client's own player driven by the game window's focus changes and the dialogs, over
// a real (hidden) main window; dialogs are captured so that none blocks the run.
class MusicFollowsTheWindow : public MusicPlayerTest {
protected:
	void SetUp() override
	{
		MusicPlayerTest::SetUp();
		MainWindow = CreateWindowExW(0, L"STATIC", L"music", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, nullptr,
			nullptr, nullptr);
		ASSERT_NE(MainWindow, nullptr);
		WindowEngaged = 0;
		SetDialogCaptureHook([](CapturedDialog, const wchar_t*) { return ERROR_DIALOG_CLOSE; });
		ASSERT_TRUE(OpenMusicDevice(tracks, 0.6f));
	}
	void TearDown() override
	{
		CloseMusic();
		SetDialogCaptureHook(nullptr);
		WindowEngaged = 0;
		DestroyWindow(MainWindow);
		MainWindow = nullptr;
		MusicPlayerTest::TearDown();
	}
	static audio::OutputStream* Stream() { return TheMusicPlayer().Stream(); }
};

}  // namespace

TEST_F(MusicFollowsTheWindow, EngagingBeforeAnyScreenChoseATrackPlaysNothing)
{
	// track01 exists and index 0 is current from the start, but no screen asked for it.
	ASSERT_EQ(TheMusicPlayer().CurrentTrack(), 0);
	EngageWindow();
	EXPECT_EQ(WindowEngaged, 1);
	EXPECT_EQ(Stream(), nullptr);
	DisengageWindow();
	EngageWindow();
	EXPECT_EQ(Stream(), nullptr);
}

TEST_F(MusicFollowsTheWindow, FocusChangesAndDialogsPauseTheStreamAndEngagingResumesIt)
{
	EngageWindow();
	ASSERT_TRUE(SelectMusicTrack(1));  // the 2-second track
	audio::OutputStream* stream = Stream();
	ASSERT_NE(stream, nullptr);
	std::uint64_t reached = 0;
	// Each way of leaving the window: the stream stays, stops where it was, and the next
	// engage goes on from there rather than from the track's start.
	const struct {
		const char* what;
		void (*leave)();
	} leaves[] = {
		{"deactivated", [] { DisengageWindow(); }},
		{"error dialog", [] { ShowErrorDialog(L"error"); }},
		{"notice dialog", [] { ShowNoticeDialog(L"notice"); }},
	};
	for (const auto& leave : leaves) {
		SCOPED_TRACE(leave.what);
		ASSERT_TRUE(fixture::WaitFor([&] { return stream->GetPosition() > reached + 2205; }));
		leave.leave();
		EXPECT_EQ(WindowEngaged, 0);
		ASSERT_EQ(Stream(), stream);
		EXPECT_FALSE(stream->IsPlaying());
		const std::uint64_t paused = stream->GetPosition();
		EXPECT_GT(paused, reached + 2205);
		EngageWindow();
		ASSERT_EQ(Stream(), stream);
		EXPECT_TRUE(stream->IsPlaying());
		EXPECT_FLOAT_EQ(stream->GetVolume(), 0.6f);
		EXPECT_GE(stream->GetPosition(), paused);
		reached = paused;
	}
	// A dialog pauses music that a screen started while the window was not engaged.
	DisengageWindow();
	ResumeMusic();
	ASSERT_TRUE(stream->IsPlaying());
	ShowErrorDialog(L"error");
	EXPECT_FALSE(stream->IsPlaying());
	EXPECT_EQ(Stream(), stream);
}
