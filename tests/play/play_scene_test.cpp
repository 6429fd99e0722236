#include "play/play_scene.h"

#include "base/json.h"
#include "base/log.h"
#include "engine/audio/stream_player.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

namespace quenlark::play {
namespace {

/// The plain play scene on a fixture level whose metadata names a song, or a song that is not there.
class PlaySceneTest : public test::ServicesTest {
protected:
    void play(const char* stream) {
        const std::filesystem::path res = use_res();
        Json level = *json_parse(slurp(std::string(QL_TEST_DATA_DIR) + "/sim/cube_run.json"));
        level["meta"]["music"] = Json{{"stream", stream}, {"start", 0.5}};
        put(res / "levels/build/cube_run.json", level.dump());
        put(res / "audio/music/cube_run.ogg", slurp(std::string(QL_TEST_DATA_DIR) + "/audio/tone_44k.ogg"));
        start({"--notransition"});
        PlayScene::register_scene(game());
        game().play_level("cube_run");
        frames(1);
    }
    const PlayScene* scene() { return dynamic_cast<const PlayScene*>(tree().current_scene()); }
};

TEST_F(PlaySceneTest, PlaysTheSongThroughMusicAndStopsItOnLeaving) {
    play("res://audio/music/cube_run.ogg");
    ASSERT_NE(scene(), nullptr);
    EXPECT_EQ(scene()->level_name(), "cube_run");
    const engine::StreamPlayer& player = services().music.player();
    EXPECT_TRUE(player.is_playing());
    EXPECT_NE(player.stream(), nullptr);
    // The level starts half a second into the song: the figure waits for it on the song clock.
    frames(20);
    EXPECT_EQ(scene()->sim().tick, 0);
    frames(20);
    EXPECT_GT(scene()->sim().tick, 0);

    game().register_scene("test/elsewhere", [] { return std::make_unique<engine::Node>("Elsewhere"); });
    game().goto_scene("test/elsewhere");
    frames(1);
    EXPECT_FALSE(player.is_playing());
}

TEST_F(PlaySceneTest, ALevelWhoseSongIsMissingPlaysSilentOnTheClock) {
    LogCapture log;
    play("res://audio/music/none.ogg");
    ASSERT_NE(scene(), nullptr);
    EXPECT_TRUE(log.contains("PlayScene: no song res://audio/music/none.ogg"));
    EXPECT_FALSE(services().music.player().is_playing());
    frames(60);
    EXPECT_GT(scene()->sim().tick, 0);
}

}  // namespace
}  // namespace quenlark::play
