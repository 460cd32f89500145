// Arbitrary stored text for the daily reward's next moment, read under a clock whose offsets
// may be anything: a moment read is always a valid one, no arithmetic overflows, and a moment
// written under a steady offset reads back as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "engine/Clock.h"
#include "services/RewardMoment.h"

namespace {

namespace RewardMoment = ZarvoGames::RewardMoment;

// A clock that answers with any offset, changing with the moment asked about when `drifts`.
class HostileClock final : public Engine::Clock {
public:
    HostileClock(int64_t now, int64_t offset, bool drifts) : now(now), offset(offset), drifts(drifts) {}
    int64_t LocalNowTicks() const override { return now; }
    int64_t UtcOffsetTicksAt(int64_t localTicks) const override { return OffsetFor(localTicks); }
    int64_t UtcOffsetTicksAtUtc(int64_t utcTicks) const override { return OffsetFor(utcTicks); }

private:
    int64_t OffsetFor(int64_t ticks) const {
        return drifts ? static_cast<int64_t>(static_cast<uint64_t>(offset) ^ static_cast<uint64_t>(ticks)) : offset;
    }

    int64_t now;
    int64_t offset;
    bool drifts;
};

int64_t TakeInt64(const uint8_t*& data, size_t& size) {
    uint64_t value = 0;
    size_t count = size < sizeof value ? size : sizeof value;
    std::memcpy(&value, data, count);
    data += count;
    size -= count;
    return static_cast<int64_t>(value);
}

bool IsValidMoment(int64_t ticks) { return ticks >= 0 && ticks <= RewardMoment::MaxTicks; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int64_t now = TakeInt64(data, size);
    int64_t offset = TakeInt64(data, size);
    std::string_view text(reinterpret_cast<const char*>(data), size);

    HostileClock clock(now, offset, (now & 1) != 0);
    std::optional<int64_t> moment = RewardMoment::ReadText(text, clock);
    if (moment && !IsValidMoment(*moment)) {
        std::abort();
    }

    // A real offset lies within a day and stays put between writing and reading.
    int64_t steadyOffset = offset % Engine::TicksPerDay;
    int64_t local = static_cast<int64_t>(static_cast<uint64_t>(now) % static_cast<uint64_t>(RewardMoment::MaxTicks + 1));
    Engine::FixedClock steady(local, steadyOffset);
    std::optional<int64_t> readBack = RewardMoment::Decode(RewardMoment::Encode(local, steadyOffset), steady);
    if (!readBack || *readBack != local) {
        std::abort();
    }
    return 0;
}
