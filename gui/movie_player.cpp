/*
 * Play loads the movie, picks a surface for its frames and hands the sound device over, and from
 * there control splits. A full-screen movie runs to its end inside Play and is presented by the
 * reader through UpdateDisplayRect. Any other movie returns at once and moves on when Draw or Step
 * calls Advance, with Draw copying its frame into gScreen. All paths release through Stop, which
 * undoes what Play set up and does nothing without a movie. The end callback belongs to End, so a
 * movie cut short by Stop alone does not report its end.
 */
#include "gui/movie_player.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/engine_state.h"
#include "engine/palette.h"
#include "engine/platform.h"
#include "engine/sound.h"
#include "engine/surface.h"
#include "engine/tarn/tarn_config.h"
#include "engine/tarn/tarn_paths.h"
#include "engine/video.h"
#include "gui/messages.h"
#include "gui/movie_table.h"
#include "gui/window_manager.h"
#include "motlex/motlex.h"

namespace {

enum : i32 { MOVIE_AUDIO_SAMPLES = 512, FULL_SCREEN_CHUNKS = 5 };

// The masks of the game's drawing surface (16-bit colour).
void ScreenMasks(u32* r, u32* g, u32* b) {
  // Green has five bits in the first layout and six in the other, which pushes red up by one bit;
  // blue stays in the low five.
  if (gPixelFormat == PIXFMT_555) {
    *r = 0x7C00, *g = 0x03E0, *b = 0x001F;
  } else {
    *r = 0xF800, *g = 0x07E0, *b = 0x001F;
  }
}

void BlankDisplay(SDL_Rect* rect) {
  if (!gDisplaySurface) return;
  // A null rect fills the whole surface. SDL may shrink a given rect to the part it really filled,
  // so the update below presents that part.
  SDL_FillRect(gDisplaySurface, rect, 0);
  if (rect)
    UpdateDisplayRect(gDisplaySurface, rect->x, rect->y, rect->w, rect->h);
  else
    UpdateDisplayRect(gDisplaySurface, 0, 0, 0, 0);
}

}  // namespace

MoviePlayer::MoviePlayer() { rec.type = CTRL_MOVIE; }

MoviePlayer::MoviePlayer(const MoviePlayerLayout& record, const ControlTexts& texts) : Control(record.head, texts) {
  ApplyClassFields(record);
}

MoviePlayer* MoviePlayer::LoadFromLayout(const LayoutEntry& entry) {
  const MoviePlayerLayout record = LayoutRecordOf<MoviePlayerLayout>(entry);
  MoviePlayer* player = new MoviePlayer();
  player->ApplyLayoutHead(record.head);
  player->ApplyClassFields(record);
  return player;
}

void MoviePlayer::ApplyClassFields(const MoviePlayerLayout& record) {
  rec.type = CTRL_MOVIE;
  // The type is set after the head was applied, so the control is a movie player whatever type the
  // record names.
  soundOn = tarn_configbool("nosound") ? 0 : static_cast<i32>(record.soundOn);
  stayAtEnd = static_cast<i32>(record.stayAtEnd);
}

MoviePlayer::~MoviePlayer() { Stop(); }

// Null until Play has been given a valid row, because movieIndex starts at 0 and row 0 has no
// entry. Callers therefore test the result.
const MovieEntry* MoviePlayer::Entry() const { return GetMovieEntry(movieIndex); }

void MoviePlayer::End() {
  if (endCallback) endCallback();
}

void MoviePlayer::Play(i32 n) {
  // The previous movie must go first, because Stop needs its record, and the pointer is
  // overwritten below. Its end is not reported.
  Stop();
  movieIndex = n;
  const MovieEntry* entry = Entry();
  if (!entry) {
    End();
    return;
  }
  // The area is blanked before anything can fail, so a movie with video that cannot play leaves
  // black rather than an old picture. Movies with sound only leave the display alone and also pass
  // the 256-colour test.
  if (entry->hasVideo) {
    if (entry->fullScreen) {
      BlankDisplay(nullptr);
    } else {
      SDL_Rect r = {static_cast<Sint16>(ScreenLeft()), static_cast<Sint16>(ScreenTop()), static_cast<Uint16>(rec.width),
                    static_cast<Uint16>(rec.height)};
      BlankDisplay(&r);
    }
    if (gEightBitMode) {
      End();
      return;
    }
  }
  char name[64], path[1024];
  snprintf(name, sizeof name, "anim/%s.mjpg", entry->name);
  tarn_finddatafile(name, path, sizeof path);
  movie = new MovieRecord();
  if (MOTLEX_load(movie, path) != 0) {
    Stop();
    End();
    return;
  }
  if (entry->hasVideo) {
    SDL_Surface* target = nullptr;
    i32 x = 0, y = 0;
    if (entry->fullScreen) {
      target = gDisplaySurface;
      MOTLEX_double(movie, 1);
      if (target) {
        // Centres a box of the control's size: on a display 800 wide, a control 640 wide gives x =
        // 80.
        x = (target->w - rec.width) / 2;
        y = (target->h - rec.height) / 2;
      }
    } else {
      u32 r, g, b;
      ScreenMasks(&r, &g, &b);
      // The private surface has the same 16-bit masks as gScreen, so Draw can copy frames without
      // converting colours. Stop frees it through movie->target.
      target = SDL_CreateRGBSurface(SDL_SWSURFACE, rec.width, rec.height, 16, r, g, b, 0);
    }
    // The present function goes along for full screen alone; a windowed frame reaches the display
    // through Invalidate and Draw.
    const bool accepted =
        target && MOTLEX_target(movie, nullptr, x, y, target, entry->fullScreen ? UpdateDisplayRect : nullptr) == 0;
    if (!accepted) {
      // A frame that does not fit is never decoded: the movie ends as one that failed to load.
      if (target && target != gDisplaySurface) SDL_FreeSurface(target);
      Stop();
      End();
      return;
    }
  }
  // The movie's sound needs the device: the game's own audio gives it up.
  const bool wantsAudio = movie->audioOn && (movie->bits == 8 || movie->bits == 16);
  // From here audioOn means that the device was opened for this movie, which is what Stop reads to
  // decide whether to close it. What the file asked for is kept in wantsAudio beforehand.
  movie->audioOn = 0;
  if (soundOn) {
    // The game's sound closes even for a movie without usable audio, and Stop opens it again under
    // the same soundOn test.
    CloseSound();
    if (wantsAudio) {
      SDL_AudioSpec wanted = {};
      wanted.freq = movie->rate;
      wanted.format = movie->bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
      wanted.channels = static_cast<Uint8>(movie->channels);
      wanted.samples = MOVIE_AUDIO_SAMPLES;
      wanted.callback = MOTLEX_feedaudio;
      wanted.userdata = movie;
      const SoundDeviceOps* device = GetSoundDevice();
      // Only an open device drains the ring; MOTLEX_stop waits on it.
      if (device->open(&wanted) == 0) {
        movie->audioOn = 1;
        device->pause(0);
      }
    }
  }
  MOTLEX_start(movie, 1);
  if (entry->fullScreen) PlayFullScreen();
}

void MoviePlayer::PlayFullScreen() {
  bool quit = false;
  while (movie && !movie->done) {
    MOTLEX_advance(movie, FULL_SCREEN_CHUNKS, 1);
    SDL_Event ev;
    // Takes all waiting events, so keys and clicks pressed during the movie do not reach the game
    // afterwards.
    while (PlatformPollEvent(&ev)) {
      if (ev.type == SDL_KEYDOWN || ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_QUIT) MOTLEX_stop(movie);
      if (ev.type == SDL_QUIT) quit = true;
    }
  }
  const MovieEntry* entry = Entry();
  // "intro_01" leaves its last picture on the display; after other movies the screen goes black.
  if (!entry || strcmp(entry->name, "intro_01") != 0) BlankDisplay(nullptr);
  // Stop comes before End so that the callback finds the game's sound reopened and no movie
  // loaded.
  Stop();
  if (quit) {
    // The game ends as when its window is closed: the request stays pending.
    SDL_Event ev = {};
    ev.type = SDL_QUIT;
    PlatformPushEvent(&ev);
  }
  End();
}

void MoviePlayer::Stop() {
  if (!movie) return;
  MOTLEX_stop(movie);
  // The target and the audio flag are read before MOTLEX_free releases what the record holds. The
  // display surface is excluded below because it is not the player's to free.
  SDL_Surface* target = movie->target;
  const bool audio = movie->audioOn != 0;
  MOTLEX_free(movie);
  if (soundOn && audio) GetSoundDevice()->close();
  if (target && target != gDisplaySurface) SDL_FreeSurface(target);
  delete movie;
  movie = nullptr;
  if (soundOn) OpenSound();
}

void MoviePlayer::Advance() {
  if (!movie) return;
  if (movie->done) {
    const MovieEntry* entry = Entry();
    if (entry && entry->loop) {
      MOTLEX_rewind(movie);
      // The movie and its target stay loaded here, so looping needs neither a new load nor a
      // change of sound device.
      MOTLEX_start(movie, 1);
    } else if (stayAtEnd) {
      End();
    } else {
      // movieIndex survives Stop, so Invalidate still finds the entry and marks the area for
      // repainting without the movie.
      Stop();
      End();
      Invalidate();
    }
    return;
  }
  if (MOTLEX_advance(movie, 1, 0)) Invalidate();
}

// With advance 0 the movie still moves on, because the repaint asked for here ends in Draw, which
// calls Advance itself.
void MoviePlayer::Step(i32 advance) {
  if (!IsShown()) return;
  if (advance)
    Advance();
  else
    Invalidate();
}

void MoviePlayer::Draw() {
  if (!IsShown()) return;
  // Advance may free the movie or run a callback that starts another, so movie and entry are
  // looked at only afterwards. Sound-only movies are advanced here too, then leave at the next
  // test.
  Advance();
  const MovieEntry* entry = Entry();
  if (!movie || !entry || !entry->hasVideo || !movie->target || movie->target == gDisplaySurface) return;
  // Edges are inclusive. A control at 100 with width 320 ends at 419; with a changed area of
  // 200..500 the copied part is 200..419, that is source x 100 and width 220.
  const i32 left = std::max<i32>(ScreenLeft(), gChangedArea.left);
  const i32 top = std::max<i32>(ScreenTop(), gChangedArea.top);
  const i32 right = std::min<i32>(ScreenLeft() + rec.width - 1, gChangedArea.right);
  const i32 bottom = std::min<i32>(ScreenTop() + rec.height - 1, gChangedArea.bottom);
  if (left > right || top > bottom || !gScreen.pixels || (gScreen.flags & SURF_8BIT)) return;
  // The game's drawing surface, seen as a media-library surface, takes the
  // part of the frame that lies in the clip box; it is presented from there.
  u32 r, g, b;
  ScreenMasks(&r, &g, &b);
  // Wraps gScreen's memory without copying it, two bytes per pixel, so freeing the wrapper leaves
  // the pixels in place.
  SDL_Surface* screen =
      SDL_CreateRGBSurfaceFrom(gScreen.pixels, gScreen.width, gScreen.height, 16, gScreen.width * 2, r, g, b, 0);
  if (!screen) return;
  SDL_Rect src = {static_cast<Sint16>(left - ScreenLeft()), static_cast<Sint16>(top - ScreenTop()),
                  static_cast<Uint16>(right - left + 1), static_cast<Uint16>(bottom - top + 1)};
  SDL_Rect dst = {static_cast<Sint16>(left), static_cast<Sint16>(top), src.w, src.h};
  // SDL_LowerBlit does no clipping of its own, so both rectangles must already lie inside their
  // surfaces; the intersection above sees to that.
  SDL_LowerBlit(movie->target, &src, screen, &dst);
  SDL_FreeSurface(screen);
}

void MoviePlayer::Invalidate() {
  const MovieEntry* entry = Entry();
  if (entry && entry->hasVideo && IsShown()) InvalidateRect(ScreenLeft(), ScreenTop(), ScreenLeft() + rec.width - 1, ScreenTop() + rec.height - 1);
}

void MoviePlayer::OnStateChanged() {
  // Hiding frees the movie without calling the end callback, and showing the control again does
  // not restart it.
  if (!IsShown()) Stop();
}

int MoviePlayer::HandleMessage(InputEvent* msg) {
  const bool mine = msg->id == rec.id;
  switch (msg->type) {
    case MSG_PLAY_MOVIE:
      if (!mine) break;
      Play(static_cast<i32>(msg->a));
      return 0;
    case MSG_SET_MOVIE_END_CALLBACK:
      if (mine) endCallback = reinterpret_cast<MovieEndCallback>(msg->a);
      break;
    case MSG_PIXEL_FORMAT_CHANGED:
      return 1;
    default:
      break;
  }
  return Control::HandleMessage(msg);
}
