/*
 * Serves reads from an in-memory map of slots and passes changes to a StoreWriter in batches. A
 * setter changes a slot and marks it dirty; Flush or Tick then collects the dirty slots through
 * HandOver. ReadWriterNews brings back report lines and, when the file was read late, its values,
 * which Adopt combines with this run's changes before handing them over again. dirtyCount must
 * equal the number of slots with dirty set, since HandOver and NeedsAFlush decide by it without a
 * scan.
 */
#include "engine/KeyValueStore.h"

#include <utility>

#include "engine/Log.h"
#include "engine/StoreWriter.h"

namespace Engine {

namespace {

constexpr size_t KeyHeadroom = 64;

// Keys may hold line breaks; a report names them on one line.
std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        // The cast keeps bytes from 0x80 up, negative where char is signed, from passing as
        // control characters, so UTF-8 keys survive. A tab between a and b becomes one space.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = ' ';
        }
    }
    return line;
}

}  // namespace

KeyValueStore::KeyValueStore(std::string filePath, Saving saving, StoreWriting writing)
    : filePath(std::move(filePath)), savesOff(saving == Saving::Off) {
    auto file = std::make_unique<StoreFile>(this->filePath);
    StoreFile::Opened opened = savesOff ? file->Read() : file->Open();
    for (const std::string& note : opened.notes) {
        Log::Warn("%s", note.c_str());
    }
    // With either access the values in memory may be missing or stale once writing becomes
    // possible, so baselines and shown defaults are recorded until Adopt runs.
    readAgainPending = opened.access == StoreFile::Access::Closed || opened.access == StoreFile::Access::ReadOnly;
    for (auto& [key, value] : opened.values) {
        // Slots are never erased, so the map's size before the insertion is the next free id.
        Slot& slot = slots.emplace(key, Slot{std::move(value), static_cast<uint32_t>(slots.size())}).first->second;
        if (readAgainPending) {
            // The baseline for a later merge: if the file still holds this value when read again,
            // this run's change stands.
            slot.readFromFile = slot.value;
        }
    }
    // Room for the keys a game adds in play too, so that its first flushes allocate nothing.
    size_t keyRoom = slots.size() + KeyHeadroom;
    // Ten stored keys make keyRoom 74, used for this batch and passed to the writer.
    outgoing.changes.Reserve(keyRoom);
    writer = std::make_unique<StoreWriter>(std::move(file), keyRoom, writing);
}

KeyValueStore::~KeyValueStore() {
    valuesAdopted = nullptr;  // whoever kept copies has gone by now
    HandOver(true);
    // The last write may have read the file at last; the combined values still go in.
    writer->Drain();
    // This may run Adopt, which can hand over a merged batch, so it has to come before Stop.
    ReadWriterNews();
    writer->Stop();
    ReadWriterNews();
}

bool KeyValueStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

int32_t KeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const Slot* slot = Find(key);
    if (slot == nullptr) {
        // Recorded as what a later change started from: a counter read as 0 and then set to 5 can
        // be merged as a gain of 5.
        NoteDefaultShown(key, defaultValue);
        return defaultValue;
    }
    if (const auto* value = std::get_if<int32_t>(&slot->value)) {
        return *value;
    }
    ReportTypeMismatch(key, *slot, "an int");
    return defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Slot* slot = Find(key);
    if (slot == nullptr) {
        // Tested here as well as in NoteDefaultShown, so that an ordinary miss does not build a
        // second string.
        if (readAgainPending) {
            NoteDefaultShown(key, std::string(defaultValue));
        }
        return std::string(defaultValue);
    }
    if (const auto* value = std::get_if<std::string>(&slot->value)) {
        return *value;
    }
    ReportTypeMismatch(key, *slot, "a string");
    return std::string(defaultValue);
}

void KeyValueStore::ReadString(std::string_view key, std::string& out, std::string_view defaultValue) const {
    if (const Slot* slot = Find(key)) {
        if (const auto* value = std::get_if<std::string>(&slot->value)) {
            out.assign(*value);
            return;
        }
        ReportTypeMismatch(key, *slot, "a string");
    } else if (readAgainPending) {
        NoteDefaultShown(key, std::string(defaultValue));
    }
    out.assign(defaultValue);
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) { Store(key, value); }

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    // A key that already holds a string takes the new text in its own room.
    auto found = slots.find(key);
    if (found == slots.end() || !found->second.present) {
        Store(key, std::string(value));
        return;
    }
    Slot& slot = found->second;
    auto* text = std::get_if<std::string>(&slot.value);
    if (text == nullptr) {
        Store(key, std::string(value));
        return;
    }
    // Equal text leaves the slot clean, so setting the same value every frame causes no write.
    if (*text != value) {
        text->assign(value);
        MarkDirty(slot);
    }
}

void KeyValueStore::KeepRoomFor(std::string_view key) {
    if (slots.find(key) == slots.end()) {
        // With present false the key still reads as missing, and it is neither dirty nor counted.
        // Only its map node and id are reserved.
        slots.emplace(std::string(key), Slot{StoreValue{}, static_cast<uint32_t>(slots.size()), false});
    }
}

void KeyValueStore::DeleteAll() {
    for (auto& [key, slot] : slots) {
        // The slot keeps its id, because erasing it would let a new key receive an id already in
        // use. The reset also drops the dirty flag and the merge baseline, so earlier sets are not
        // handed over after the delete.
        slot = Slot{StoreValue{}, slot.id, false};
    }
    dirtyCount = 0;
    deleteAllPending = true;
    // Whatever the file is found to hold later, the run meant it gone.
    deletedAllSinceRead = readAgainPending;
}

void KeyValueStore::Flush() {
    // Values read late are adopted first, so the batch built below holds merged values and not the
    // raw changes.
    ReadWriterNews();
    // Flush gets no clock, so the latest Tick's time stands in. Before the first Tick it is empty,
    // and a failed write is then timed from the Tick that notices it.
    handedAt = lastTick;
    HandOver(true);
}

void KeyValueStore::Tick(double realTimeSeconds) {
    lastTick = realTimeSeconds;
    if (writer->HasNews()) {
        ReadWriterNews();
    }
    if (!NeedsAFlush()) {
        dirtySince.reset();
        return;
    }
    if (!dirtySince) {
        // A failed write is timed from its hand-over, a new change from this Tick.
        if (!writer->Failed() || !handedAt) {
            dirtySince = realTimeSeconds;
            return;
        }
        // A write handed over at 10.0 whose failure is noticed at 10.3 is due again at 11.0, not
        // 11.3.
        dirtySince = handedAt;
    }
    // A change first seen at 5.0 goes out in the first Tick at 6.0 or later. Changes added
    // meanwhile join that batch without extending the wait.
    if (realTimeSeconds - *dirtySince < FlushDelaySeconds) {
        return;
    }
    handedAt = realTimeSeconds;
    dirtySince.reset();
    HandOver(false);
}

// NeedsAFlush is false whenever saves are off, so that case asks the counters directly; HandOver
// leaves them standing then.
bool KeyValueStore::HasUnflushedChanges() const { return savesOff ? dirtyCount > 0 || deleteAllPending : NeedsAFlush(); }

void KeyValueStore::WaitForWriter() {
    writer->Drain();
    // Adopting late values can hand over another batch, so a second round waits for that one too.
    if (ReadWriterNews()) {
        writer->Drain();
        ReadWriterNews();
    }
}

void KeyValueStore::SetMergeRule(std::string_view key, StoreMergeRule rule) {
    // Rules are consulted when Adopt runs, so one set afterwards comes too late for that merge.
    mergeRules.insert_or_assign(std::string(key), rule);
}

void KeyValueStore::SetMergeRuleForOtherKeys(StoreMergeRule rule) { otherKeysRule = rule; }

void KeyValueStore::SetValuesAdoptedHandler(std::function<void()> handler) { valuesAdopted = std::move(handler); }

const std::string& KeyValueStore::FilePath() const { return filePath; }

std::vector<KeyValueStore::Entry> KeyValueStore::Entries() const {
    std::vector<Entry> entries;
    entries.reserve(slots.size());
    for (const auto& [key, slot] : slots) {
        // Deleted and reserved keys keep a slot but have no value to list.
        if (!slot.present) {
            continue;
        }
        if (const auto* number = std::get_if<int32_t>(&slot.value)) {
            entries.push_back({key, true, *number, {}});
        } else {
            entries.push_back({key, false, 0, std::get<std::string>(slot.value)});
        }
    }
    return entries;
}

std::string KeyValueStore::CorruptFileName(const std::string& path, int64_t localTicks) {
    return StoreFile::CorruptFileName(path, localTicks);
}

// Hides absent slots, so a reader cannot tell a deleted or reserved key from one never stored.
// Setters search slots themselves because they must reuse an absent slot and its id.
const KeyValueStore::Slot* KeyValueStore::Find(std::string_view key) const {
    auto found = slots.find(key);
    return found == slots.end() || !found->second.present ? nullptr : &found->second;
}

void KeyValueStore::Store(std::string_view key, StoreValue value) {
    auto found = slots.find(key);
    if (found == slots.end()) {
        Slot slot{std::move(value), static_cast<uint32_t>(slots.size())};
        slot.dirty = true;
        slot.changedSinceRead = true;
        slots.emplace(std::string(key), std::move(slot));
        ++dirtyCount;
        return;
    }
    Slot& slot = found->second;
    // Type counts as well as content: the string "1" replaces the int 1. An absent slot goes on
    // even if its leftover value is equal, or the key would stay missing.
    if (slot.present && slot.value == value) {
        return;
    }
    slot.present = true;
    slot.value = std::move(value);
    MarkDirty(slot);
}

void KeyValueStore::MarkDirty(Slot& slot) {
    // The new value may have another type, so a later mismatch gets its own line.
    slot.typeMismatchReported = false;
    slot.changedSinceRead = true;
    // However often a key changes between two hand-overs it counts once, so three sets add 1.
    if (!slot.dirty) {
        slot.dirty = true;
        ++dirtyCount;
    }
}

// In-flight writes are the writer's to finish; only new changes and failed writes need a flush.
bool KeyValueStore::NeedsAFlush() const {
    return !savesOff && (dirtyCount > 0 || deleteAllPending || writer->Failed());
}

void KeyValueStore::HandOver(bool fullSync) {
    // A call with nothing new still goes through while the writer has work, which lets Flush ask
    // for a retry or a full sync.
    if (savesOff || (dirtyCount == 0 && !deleteAllPending && !mergedPending && !writer->HasWork())) {
        return;
    }
    // The batches take turns here, so each is sized for every key the store has ever seen; only a
    // new key ever makes one grow.
    outgoing.changes.Reserve(slots.size());
    outgoing.deleteAll = deleteAllPending;
    outgoing.fullSync = fullSync;
    outgoing.merged = mergedPending;
    mergedPending = false;
    for (auto& [key, slot] : slots) {
        if (slot.dirty) {
            outgoing.changes.Set(slot.id, key, slot.value);
            // Cleared on hand-over, not on success; from here a failed write shows only through
            // writer->Failed().
            slot.dirty = false;
        }
    }
    dirtyCount = 0;
    deleteAllPending = false;
    writer->Hand(outgoing);
}

bool KeyValueStore::ReadWriterNews() {
    if (!writer->HasNews()) {
        return false;
    }
    StoreWriter::News news;
    writer->TakeNews(news);
    for (const std::string& line : news.lines) {
        Log::Warn("%s", line.c_str());
    }
    if (news.hasValuesFound) {
        Adopt(std::move(news.valuesFound));
    }
    return news.hasValuesFound;
}

void KeyValueStore::NoteDefaultShown(std::string_view key, StoreValue defaultValue) const {
    // The first default wins: a key read with 0 and later with 7 keeps 0 as its starting point.
    if (readAgainPending && defaultsShown.find(key) == defaultsShown.end()) {
        defaultsShown.emplace(std::string(key), std::move(defaultValue));
    }
}

// The file as it is now, with this run's changes combined into it; the writer waits for the
// combined values before it writes again.
void KeyValueStore::Adopt(StoreValues found) {
    std::string uncombined;
    if (deletedAllSinceRead) {
        // After a delete-all, untouched keys end up absent and changed ones have no stored value
        // to be combined with.
        found.clear();
    }
    for (auto& [key, slot] : slots) {
        auto stored = found.find(key);
        if (!slot.changedSinceRead) {
            // A key this run left alone follows the file both ways, so it becomes absent if the
            // file no longer has it.
            slot.present = stored != found.end();
            if (slot.present) {
                slot.value = stored->second;
            }
        } else if (stored != found.end() && !Combine(key, slot, stored->second)) {
            uncombined += (uncombined.empty() ? "'" : ", '") + OneLine(key) + "'";
        }
        if (slot.changedSinceRead) {
            MarkDirty(slot);  // handed again, combined
            // MarkDirty has just set this flag, so the clearing must follow it.
            slot.changedSinceRead = false;
        }
        slot.readFromFile.reset();
        // Whatever is left in found after this loop has no slot yet and gets a clean one below.
        found.erase(key);
    }
    for (auto& [key, value] : found) {
        slots.emplace(key, Slot{std::move(value), static_cast<uint32_t>(slots.size())});
    }
    defaultsShown.clear();
    readAgainPending = false;
    deletedAllSinceRead = false;
    if (!uncombined.empty()) {
        TurnSavesOff("this run changed " + uncombined + " before the file could be read, and the change cannot be " +
                     "combined with the value it holds");
    } else {
        // Set even when this run changed nothing: the writer waits for an answer, and HandOver
        // would otherwise return early.
        mergedPending = true;
        handedAt = lastTick;
        HandOver(false);
    }
    // Comes last, so a handler that reads or sets keys meets the combined values.
    if (valuesAdopted) {
        valuesAdopted();
    }
}

bool KeyValueStore::Combine(const std::string& key, Slot& slot, const StoreValue& stored) {
    // The baseline is the file's value from the first read or, failing that, the first default
    // shown. With neither, the rule receives a null pointer.
    const StoreValue* startedFrom = slot.readFromFile ? &*slot.readFromFile : nullptr;
    if (startedFrom == nullptr) {
        auto shown = defaultsShown.find(key);
        startedFrom = shown != defaultsShown.end() ? &shown->second : nullptr;
    }
    // The file still holds what the change started from, or already what it made: it stands.
    if ((startedFrom != nullptr && *startedFrom == stored) || slot.value == stored) {
        return true;
    }
    auto own = mergeRules.find(key);
    StoreMergeRule rule = own != mergeRules.end() ? own->second : otherKeysRule;
    // A rule that adds gains, given a start of 10, a change to 15 and a stored 12, would return
    // 17. No rule, or a rule that declines, leaves the slot unchanged.
    std::optional<StoreValue> combined = rule != nullptr ? rule({key, stored, slot.value, startedFrom}) : std::nullopt;
    if (!combined) {
        return false;
    }
    slot.value = std::move(*combined);
    return true;
}

void KeyValueStore::TurnSavesOff(const std::string& reason) {
    // No method sets this back to false, so HandOver returns at once for the rest of the run while
    // reads and setters keep working in memory.
    savesOff = true;
    writer->StopSaving();
    Log::Warn("store '%s': %s; this run keeps saves off", filePath.c_str(), reason.c_str());
}

void KeyValueStore::ReportTypeMismatch(std::string_view key, const Slot& slot, const char* wanted) const {
    if (slot.typeMismatchReported) {
        return;
    }
    slot.typeMismatchReported = true;
    Log::Warn("store key '%s' in '%s' is not %s; using the default", OneLine(key).c_str(), filePath.c_str(), wanted);
}

}  // namespace Engine
