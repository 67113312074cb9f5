// The runner's newspaper line: the stories the game has printed so far.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/record_pool.h"
#include "screens/news_story.h"
#include "screens/newspaper.h"
#include "tools/fvntool/world_script.h"
#include "world/world_pools.h"

namespace {

// news: one line a story, oldest first: serial, date, read flag, picture, headline.
bool RunNews(ScriptLine* line, FILE* out) {
  if (line->words.size() != 1) return line->Fail("unexpected '" + line->words[1] + "'");
  if (!gNewsStoryPool) return line->Fail("no world yet (use 'new W H' first)");
  for (i32 id = FindOldestNewsStory(0); id; id = FindAdjacentNewsStory(id, 1)) {
    const NewsStory* story = GetNewsStory(id);
    if (!story) break;
    fprintf(out, "news %d %04d-%02d-%02d read=%d picture=%d %s\n", story->serial, story->date.year, story->date.month,
            story->date.day, story->read, story->picture, story->headline);
  }
  return true;
}

}  // namespace

WORLD_SCRIPT_LINE(news, "news   prints the stored newspaper stories, oldest first: serial, date, read flag, picture, headline",
                  RunNews);
