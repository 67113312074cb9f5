// The movie player control: plays one row of the movie table through the
// movie reader. Full-screen movies (the intro, the campaign films) play
// doubled in a loop of their own that returns at their end or at a key or
// button; windowed movies decode one chunk per repaint into a surface of the
// control's size while the game runs; movies without video only speak.
// While a movie with sound plays, the game's own audio is closed and the
// device is the movie's; it is reopened when the movie stops.
#pragma once

#include "gui/control.h"
#include "gui/layout_file.h"

struct MovieRecord;
struct MovieEntry;

typedef void (*MovieEndCallback)();

class MoviePlayer : public Control {
 public:
  i32 soundOn = 0;
  i32 stayAtEnd = 0;   // a finished movie keeps its last frame
  i32 movieIndex = 0;  // the movie table row last played
  MovieRecord* movie = nullptr;  // owned; null while no movie is loaded
  MovieEndCallback endCallback = nullptr;

  // Type 64, every field 0.
  MoviePlayer();
  // From a record built by game code.
  MoviePlayer(const MoviePlayerLayout& record, const ControlTexts& texts);
  // From a layout entry; "nosound" clears soundOn whatever the file says.
  static MoviePlayer* LoadFromLayout(const LayoutEntry& entry);
  // Stops the movie.
  ~MoviePlayer() override;

  // Plays movie table row n. A full-screen movie returns at its end; a
  // windowed one is advanced by Draw and Step. A movie that cannot play
  // (no file, a refused target, a 256-colour display for video) ends at
  // once through endCallback.
  void Play(i32 n);
  // Ends and frees the movie; the game's audio is reopened when it was closed.
  void Stop();
  // One chunk of a windowed movie; at its end it loops, stays or stops.
  void Advance();
  // From the frame step: when shown, Advance (advance set) or only Invalidate.
  void Step(i32 advance);

  int HandleMessage(InputEvent* msg) override;
  void Draw() override;
  void Invalidate() override;
  // Hidden: the movie stops.
  void OnStateChanged() override;

 private:
  void ApplyClassFields(const MoviePlayerLayout& record);
  const MovieEntry* Entry() const;
  void End();
  void PlayFullScreen();
};
