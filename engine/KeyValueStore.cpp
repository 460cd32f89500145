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
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = ' ';
        }
    }
    return line;
}

}  // namespace

KeyValueStore::KeyValueStore(std::string filePath, StoreWriting writing) : filePath(std::move(filePath)) {
    auto file = std::make_unique<StoreFile>(this->filePath);
    StoreFile::Opened opened = file->Open();
    for (const std::string& note : opened.notes) {
        Log::Warn("%s", note.c_str());
    }
    for (auto& [key, value] : opened.values) {
        slots.emplace(key, Slot{std::move(value), static_cast<uint32_t>(slots.size())});
    }
    // Room for the keys a game adds in play too, so that its first flushes allocate nothing.
    size_t keyRoom = slots.size() + KeyHeadroom;
    outgoing.changes.Reserve(keyRoom);
    writer = std::make_unique<StoreWriter>(std::move(file), keyRoom, writing);
}

KeyValueStore::~KeyValueStore() {
    HandOver(true);
    writer->Stop();
    ReadWriterNews();
}

bool KeyValueStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

int32_t KeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const Slot* slot = Find(key);
    if (slot == nullptr) {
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
    if (*text != value) {
        text->assign(value);
        MarkDirty(slot);
    }
}

void KeyValueStore::DeleteAll() {
    for (auto& [key, slot] : slots) {
        slot = Slot{StoreValue{}, slot.id, false};
    }
    dirtyCount = 0;
    deleteAllPending = true;
}

void KeyValueStore::Flush() {
    ReadWriterNews();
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
        dirtySince = handedAt;
    }
    if (realTimeSeconds - *dirtySince < FlushDelaySeconds) {
        return;
    }
    handedAt = realTimeSeconds;
    dirtySince.reset();
    HandOver(false);
}

bool KeyValueStore::HasUnflushedChanges() const { return NeedsAFlush(); }

void KeyValueStore::WaitForWriter() {
    writer->Drain();
    ReadWriterNews();
}

const std::string& KeyValueStore::FilePath() const { return filePath; }

std::vector<KeyValueStore::Entry> KeyValueStore::Entries() const {
    std::vector<Entry> entries;
    entries.reserve(slots.size());
    for (const auto& [key, slot] : slots) {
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

const KeyValueStore::Slot* KeyValueStore::Find(std::string_view key) const {
    auto found = slots.find(key);
    return found == slots.end() || !found->second.present ? nullptr : &found->second;
}

void KeyValueStore::Store(std::string_view key, StoreValue value) {
    auto found = slots.find(key);
    if (found == slots.end()) {
        slots.emplace(std::string(key), Slot{std::move(value), static_cast<uint32_t>(slots.size()), true, true});
        ++dirtyCount;
        return;
    }
    Slot& slot = found->second;
    if (slot.present && slot.value == value) {
        return;
    }
    slot.present = true;
    slot.value = std::move(value);
    MarkDirty(slot);
}

void KeyValueStore::MarkDirty(Slot& slot) {
    slot.typeMismatchReported = false;
    if (!slot.dirty) {
        slot.dirty = true;
        ++dirtyCount;
    }
}

// In-flight writes are the writer's to finish; only new changes and failed writes need a flush.
bool KeyValueStore::NeedsAFlush() const { return dirtyCount > 0 || deleteAllPending || writer->Failed(); }

void KeyValueStore::HandOver(bool fullSync) {
    if (dirtyCount == 0 && !deleteAllPending && !writer->HasWork()) {
        return;
    }
    // The batches take turns here, so each is sized for every key the store has ever seen; only a
    // new key ever makes one grow.
    outgoing.changes.Reserve(slots.size());
    outgoing.deleteAll = deleteAllPending;
    outgoing.fullSync = fullSync;
    for (auto& [key, slot] : slots) {
        if (slot.dirty) {
            outgoing.changes.Set(slot.id, key, slot.value);
            slot.dirty = false;
        }
    }
    dirtyCount = 0;
    deleteAllPending = false;
    writer->Hand(outgoing);
}

void KeyValueStore::ReadWriterNews() {
    if (!writer->HasNews()) {
        return;
    }
    StoreWriter::News news;
    writer->TakeNews(news);
    for (const std::string& line : news.lines) {
        Log::Warn("%s", line.c_str());
    }
    // Values of a file that could not be read at start; what the game set meanwhile wins.
    if (news.hasValuesFound && !deleteAllPending) {
        for (auto& [key, value] : news.valuesFound) {
            auto found = slots.try_emplace(key, Slot{StoreValue{}, static_cast<uint32_t>(slots.size()), false}).first;
            if (!found->second.present) {
                found->second.value = std::move(value);
                found->second.present = true;
            }
        }
    }
}

void KeyValueStore::ReportTypeMismatch(std::string_view key, const Slot& slot, const char* wanted) const {
    if (slot.typeMismatchReported) {
        return;
    }
    slot.typeMismatchReported = true;
    Log::Warn("store key '%s' in '%s' is not %s; using the default", OneLine(key).c_str(), filePath.c_str(), wanted);
}

}  // namespace Engine
