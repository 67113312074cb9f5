// Scenario event records: defaults, owned buffers and their stored form.
#include "scenario/scenario_event.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/file_slot.h"
#include "engine/record_pool.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

namespace {

// The strings and arrays an event owns, held in EventTable so that the record itself can be copied
// and saved as plain bytes. An event without an entry reads as one with empty buffers.
struct EventBuffers {
  std::string text[EVENT_TEXT_COUNT];
  std::vector<i32> ids, values;
};

// Records in the pool are keyed by id (the pool moves them as it grows),
// others by address; the top bit keeps the two apart.
uintptr_t EventKey(const ScenarioEvent* event) {
  // An id of 0 is taken to mean the record is not in the pool, and its address becomes the key.
  // The key has to be the same at release as when the buffers were stored, so release an event
  // before it leaves the pool or its memory is freed.
  if (gScenarioEventPool) {
    if (int id = gScenarioEventPool->GetIdOf(event))
      return (static_cast<uintptr_t>(1) << (sizeof(uintptr_t) * 8 - 1)) | static_cast<uintptr_t>(id);
  }
  return reinterpret_cast<uintptr_t>(event);
}

// The local static is built on first use, so the table exists however early an event is set up.
// Map nodes do not move, so a reference from Buffers survives later insertions and ends only when
// that event's own entry is erased.
std::map<uintptr_t, EventBuffers>& EventTable() {
  static std::map<uintptr_t, EventBuffers> table;
  return table;
}

// Looks up without inserting, so reading an event does not grow the table; Buffers adds an empty
// entry when there is none.
EventBuffers* FindBuffers(const ScenarioEvent* event) {
  auto found = EventTable().find(EventKey(event));
  return found == EventTable().end() ? nullptr : &found->second;
}

EventBuffers& Buffers(ScenarioEvent* event) { return EventTable()[EventKey(event)]; }

void ClearSlots(ScenarioEvent* event) {
  event->conditionSlot = event->tokenIdsSlot = event->tokenValuesSlot = 0;
  event->messageSlot = event->secondTextSlot = event->thirdTextSlot = event->noteSlot = 0;
}

bool Write(const PoolStream& s, const void* data, i32 length) { return s.write(s.context, data, length) == length; }

// The length goes out low byte first and counts the closing NUL: "Rail" is stored as 5, 0, 0, 0,
// then four letters and the NUL, and an empty text has length 1.
bool WriteString(const PoolStream& s, const std::string& text) {
  u8 head[4];
  const i32 n = static_cast<i32>(text.size()) + 1;
  for (int i = 0; i < 4; ++i) head[i] = static_cast<u8>(static_cast<u32>(n) >> (8 * i));
  return Write(s, head, 4) && Write(s, text.c_str(), n);
}

// Reads with a budget of bytes left in the stream.
struct Reader {
  const PoolStream& s;
  // Read checks a length against this before it touches the stream, and takes the length off even
  // if the stream then falls short.
  i64 left;
  bool Read(void* dest, i64 length) {
    if (length < 0 || length > left) return false;
    left -= length;
    return s.read(s.context, dest, static_cast<i32>(length)) == length;
  }
  bool ReadI32(i32* out) {
    u8 b[4];
    if (!Read(b, 4)) return false;
    *out = static_cast<i32>(static_cast<u32>(b[0]) | (static_cast<u32>(b[1]) << 8) | (static_cast<u32>(b[2]) << 16) |
                            (static_cast<u32>(b[3]) << 24));
    return true;
  }
  // A stored text: i32 length (with its NUL), then the bytes; cut at the first NUL.
  bool ReadString(std::string* out) {
    i32 n;
    // A length beyond the bytes left fails here, before a buffer of that size is allocated. Length
    // 0 passes and gives an empty text.
    if (!ReadI32(&n) || n < 0 || n > left) return false;
    std::string bytes(static_cast<size_t>(n), '\0');
    if (n && !Read(bytes.data(), n)) return false;
    *out = bytes.substr(0, strnlen(bytes.c_str(), bytes.size()));
    return true;
  }
};

i32 SlotRead(void* context, void* dest, i32 length) { return ReadFileSlot(*static_cast<int*>(context), dest, length); }
i32 SlotWrite(void* context, const void* source, i32 length) {
  return WriteFileSlot(*static_cast<int*>(context), source, length);
}

}  // namespace

void InitEvent(ScenarioEvent* event) {
  // Drops buffers still filed under this id or address, which the new event would otherwise
  // inherit.
  ReleaseEvent(event);
  memset(static_cast<void*>(event), 0, sizeof(ScenarioEvent));
  Buffers(event) = EventBuffers();
  event->trigger = 2;
  event->computerCompanies = event->humanCompanies = event->computerPlayers = event->humanPlayers = 1;
  event->runOnce = 1;
  event->firstPermanent = event->secondPermanent = 1;
  event->firstDuration = event->secondDuration = 1;
  event->reportWhenFalse = 0;
}

void ReleaseEvent(ScenarioEvent* event) {
  if (!event) return;
  EventTable().erase(EventKey(event));
  ClearSlots(event);
}

// Bit 0 may be set only for a record made with new, not for one inside the pool. A null event does
// nothing.
void DestroyEvent(ScenarioEvent* event, i32 flags) {
  ReleaseEvent(event);
  if (flags & 1) delete event;
}

void CopyEvent(ScenarioEvent* target, const ScenarioEvent* source) {
  if (target == source) return;
  EventBuffers copy;
  // The source's buffers are copied before the target is changed; a copy onto itself has already
  // returned, since the release below would empty it.
  if (const EventBuffers* from = FindBuffers(source)) copy = *from;
  ReleaseEvent(target);
  memcpy(static_cast<void*>(target), source, sizeof(ScenarioEvent));
  ClearSlots(target);
  // Both arrays are brought to the record's token count, padded with 0 or cut, so that readers can
  // rely on tokenCount for either one.
  const size_t count = target->tokenCount > 0 ? static_cast<size_t>(target->tokenCount) : 0;
  copy.ids.resize(count, 0);
  copy.values.resize(count, 0);
  Buffers(target) = std::move(copy);
}

// The pointer belongs to the event's buffers: it holds until that text is set again or the event
// is released, initialised, read or copied over.
const char* GetEventText(const ScenarioEvent* event, i32 k) {
  const EventBuffers* b = FindBuffers(event);
  if (!b || k < 0 || k >= EVENT_TEXT_COUNT) return "";
  return b->text[k].c_str();
}

void SetEventText(ScenarioEvent* event, i32 k, const char* text) {
  if (k < 0 || k >= EVENT_TEXT_COUNT) return;
  Buffers(event).text[k] = text ? text : "";
}

const i32* GetEventTokenIds(const ScenarioEvent* event) {
  const EventBuffers* b = FindBuffers(event);
  return b && !b->ids.empty() ? b->ids.data() : nullptr;
}

const i32* GetEventTokenValues(const ScenarioEvent* event) {
  const EventBuffers* b = FindBuffers(event);
  return b && !b->values.empty() ? b->values.data() : nullptr;
}

void SetEventTokens(ScenarioEvent* event, i32 count, const i32* ids, const i32* values) {
  if (count < 0) count = 0;
  EventBuffers& b = Buffers(event);
  // A null array contributes no entries here and is filled with zeros by the resize: count 3 with
  // null values gives three values of 0.
  b.ids.assign(ids, ids + (ids ? count : 0));
  b.values.assign(values, values + (values ? count : 0));
  b.ids.resize(static_cast<size_t>(count), 0);
  b.values.resize(static_cast<size_t>(count), 0);
  event->tokenCount = count;
}

int WriteEventTo(const ScenarioEvent* event, const PoolStream& stream) {
  ScenarioEvent record;
  memcpy(static_cast<void*>(&record), event, sizeof record);
  // The slots are cleared in a local copy, so saving leaves the event itself untouched.
  ClearSlots(&record);
  const EventBuffers* b = FindBuffers(event);
  const EventBuffers none;
  if (!b) b = &none;
  const i32 count = record.tokenCount > 0 ? record.tokenCount : 0;
  if (!Write(stream, &record, sizeof record) || !WriteString(stream, b->text[EVENT_TEXT_CONDITION])) return 0;
  for (const std::vector<i32>* tokens : {&b->ids, &b->values}) {
    for (i32 i = 0; i < count; ++i) {
      // The record already written promises count entries in each array, so a missing one goes out
      // as 0 to keep the following texts where the reader expects them.
      const u32 v = static_cast<size_t>(i) < tokens->size() ? static_cast<u32>((*tokens)[static_cast<size_t>(i)]) : 0;
      const u8 bytes[4] = {static_cast<u8>(v), static_cast<u8>(v >> 8), static_cast<u8>(v >> 16), static_cast<u8>(v >> 24)};
      if (!Write(stream, bytes, 4)) return 0;
    }
  }
  for (i32 k = EVENT_TEXT_MESSAGE; k < EVENT_TEXT_COUNT; ++k)
    if (!WriteString(stream, b->text[k])) return 0;
  return 1;
}

int WriteEvent(const ScenarioEvent* event, int slot, i32) {
  PoolStream stream{&slot, SlotRead, SlotWrite};
  return WriteEventTo(event, stream);
}

// Everything is read into locals and handed to the event only when the last text has arrived, in
// the order WriteEventTo uses: record, condition, ids, values, other texts.
int ReadEventFrom(ScenarioEvent* event, const PoolStream& stream, i32 version, i32 bytesLeft) {
  ReleaseEvent(event);
  Reader in{stream, bytesLeft};
  ScenarioEvent record;
  memset(static_cast<void*>(&record), 0, sizeof record);
  bool ok;
  if (version >= 9025) {
    ok = in.Read(&record, sizeof record);
  } else {
    u8 old[EVENT_OLD_RECORD_BYTES];
    ok = in.Read(old, sizeof old);
    if (ok) {
      // Widens the old record: 100 + 273 + 273 + 66 = 712 bytes. Each effect list moves to its new
      // offset, 100 or 450, where its last 77 slots stay 0 from the memset, and the 66 bytes after
      // the lists land at 800.
      u8* to = reinterpret_cast<u8*>(&record);
      memcpy(to, old, 100);
      memcpy(to + 100, old + 100, EVENT_OLD_EFFECT_SLOTS);
      memcpy(to + 450, old + 100 + EVENT_OLD_EFFECT_SLOTS, EVENT_OLD_EFFECT_SLOTS);
      memcpy(to + 800, old + 646, 66);
    }
  }
  ClearSlots(&record);
  EventBuffers b;
  ok = ok && record.tokenCount >= 0 && record.tokenCount <= EVENT_MAX_TOKENS &&
       in.ReadString(&b.text[EVENT_TEXT_CONDITION]);
  if (ok) {
    const size_t count = static_cast<size_t>(record.tokenCount);
    // Each token takes 8 bytes, 4 in each array, so 10 tokens need 80 bytes still to come.
    if (static_cast<i64>(count) * 8 > in.left) ok = false;
    b.ids.resize(count);
    b.values.resize(count);
    for (size_t i = 0; ok && i < count; ++i) ok = in.ReadI32(&b.ids[i]);
    for (size_t i = 0; ok && i < count; ++i) ok = in.ReadI32(&b.values[i]);
  }
  for (i32 k = EVENT_TEXT_MESSAGE; ok && k < EVENT_TEXT_COUNT; ++k) ok = in.ReadString(&b.text[k]);
  if (!ok) {
    // A failed read leaves a zeroed record, not the defaults of InitEvent, and nothing of what was
    // partly read.
    memset(static_cast<void*>(event), 0, sizeof(ScenarioEvent));
    Buffers(event) = EventBuffers();
    return 0;
  }
  memcpy(static_cast<void*>(event), &record, sizeof record);
  Buffers(event) = std::move(b);
  return 1;
}

int ReadEvent(ScenarioEvent* event, int slot, i32) {
  PoolStream stream{&slot, SlotRead, SlotWrite};
  // Without a slot buffer to measure, the budget is as good as unlimited and only a short read
  // stops the reading.
  i32 left = INT32_MAX;
  if (slot >= 0 && slot < FILE_SLOT_COUNT && gFileSlots[slot].buffer)
    left = gFileSlots[slot].size - gFileSlots[slot].position;
  return ReadEventFrom(event, stream, gScenarioSettings.version, left);
}
