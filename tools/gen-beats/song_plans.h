#pragma once

#include "base/json.h"

#include <span>
#include <string_view>

namespace quenlark::gen {

/// What a level's song must fit: the last musical position any chart on it uses, and how the song
/// leads in to bar 1 beat 1. The tempo is provisional until the charts are written against real songs.
struct SongPlan {
    std::string_view id;      ///< level id, also the song's file stem
    double last_bar = 1.0;    ///< last position used on this song (finish or closing decor), bar:beat
    double last_beat = 1.0;
    double lead_silence_sec;  ///< quiet before the count-in; also the song time of its first beat
    int pickup_beats;         ///< count-in beats before bar 1 beat 1
};

/// Every level id that has a song, in catalogue order.
std::span<const SongPlan> song_plans();

/// The beat file of one song: "bpm", "first_downbeat_sec", "duration_sec", "offset_sec".
Json beats_document(const SongPlan& plan);

}  // namespace quenlark::gen
