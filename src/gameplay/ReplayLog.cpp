/*
 * Converts a replay log to compact text and back. encode() writes a header, the frames as runs of
 * equal ones, and the events into a byte string, which is then deflated and put into Base64.
 * decode() undoes these steps in reverse and checks each value against its range, returning
 * nothing at the first misfit. The write and read functions mirror each other field by field, so a
 * change to one needs the same change in the other and a new form version.
 */
#include "gameplay/ReplayLog.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "engine/Base64.h"
#include "engine/Deflate.h"

namespace {

// The form version is the third byte, so a log of another form is turned away before its fields
// are read.
constexpr char kMagic[3] = {'K', 'R', static_cast<char>(ReplayLog::kFormVersion)};
// Frame times of paced and driven runs are whole ticks of 1/60000 s (1 ms and 1/60 s both are), so
// most frames store a small number instead of a float.
constexpr float kTicksPerSecond = 60000.0f;
// One second in ticks, the longest frame ticksOf() accepts.
constexpr std::uint32_t kMaxTicks = 60000;
// Limits what a short text may unpack to, here 32 MiB.
constexpr std::size_t kMaxRawLength = 32u << 20;
constexpr std::size_t kMaxNameLength = 100;
constexpr int kMaxScreen = 16384;

// Describes one stored frame. When neither kGameIsReal nor kGameIsZero is set, the game time
// follows as a float of its own.
enum RunFlags : std::uint8_t {
    kJumpPressed = 1,
    kRealInTicks = 2,
    kGameIsReal = 4,
    kGameIsZero = 8,
};

// Two bits per axis; kAxisRaw means that the value itself follows after the axis byte.
enum AxisCode : std::uint8_t { kAxisZero = 0, kAxisRight = 1, kAxisLeft = 2, kAxisRaw = 3 };

class Writer {
  public:
    void byte(std::uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    // Stores seven bits per byte, lowest first, with the top bit meaning that more follow. 300
    // becomes 0xAC 0x02, while values below 128 take one byte.
    void varint(std::uint64_t value) {
        while (value >= 0x80) {
            byte(static_cast<std::uint8_t>(value | 0x80));
            value >>= 7;
        }
        byte(static_cast<std::uint8_t>(value));
    }
    // Lowest byte first, by shifting, so the text does not depend on the machine's byte order.
    void fixed(std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) byte(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    // Stores the bit pattern, which avoids any rounding through decimal text.
    void real(float value) { fixed(std::bit_cast<std::uint32_t>(value), 4); }
    void real(double value) { fixed(std::bit_cast<std::uint64_t>(value), 8); }
    void text(const std::string& value) {
        varint(value.size());
        bytes_ += value;
    }
    const std::string& bytes() const { return bytes_; }

  private:
    std::string bytes_;
};

/// Reads what `Writer` wrote; any read past the end or out of its range fails the whole decode.
class Reader {
  public:
    // Thrown by any failed read and caught in decode(), so the read functions need no error
    // results.
    struct Damaged {};
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    std::uint8_t byte() {
        if (at_ >= bytes_.size()) throw Damaged{};
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    // Refuses a value above `limit`, and a number that has not ended after ten bytes, the most 64
    // bits can need.
    std::uint64_t varint(std::uint64_t limit) {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t next = byte();
            value |= static_cast<std::uint64_t>(next & 0x7f) << shift;
            if (!(next & 0x80)) {
                if (value > limit) throw Damaged{};
                return value;
            }
        }
        throw Damaged{};
    }
    std::uint64_t fixed(int bytes) {
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(byte()) << (8 * i);
        return value;
    }
    float real32() {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(fixed(4)));
        // A NaN would slip through the later range checks, since its comparisons are false, so it
        // is stopped here with the infinities.
        if (!std::isfinite(value)) throw Damaged{};
        return value;
    }
    double real64() {
        const double value = std::bit_cast<double>(fixed(8));
        if (!std::isfinite(value)) throw Damaged{};
        return value;
    }
    std::string text(std::size_t limit) {
        const std::size_t length = varint(limit);
        // at_ never passes the end, so this subtraction cannot wrap around.
        if (bytes_.size() - at_ < length) throw Damaged{};
        std::string value(bytes_.substr(at_, length));
        at_ += length;
        return value;
    }
    bool atEnd() const { return at_ == bytes_.size(); }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

std::optional<std::uint32_t> ticksOf(float seconds) {
    // Written as a negation so that NaN is turned away as well.
    if (!(seconds >= 0.0f) || seconds > 1.0f) return std::nullopt;
    const auto ticks = static_cast<std::uint32_t>(std::lround(seconds * kTicksPerSecond));
    // Ticks are used only if they give back the very same float. 0.016 s becomes 960 ticks and
    // returns exactly; 0.01234567 s rounds to 741 ticks, which is 0.01235 s, so it is stored as a
    // float.
    if (static_cast<float>(ticks) / kTicksPerSecond != seconds) return std::nullopt;
    return ticks;
}

AxisCode axisCode(float value) {
    // Negative zero is stored raw, because kAxisZero would lose its sign.
    if (value == 0.0f && !std::signbit(value)) return kAxisZero;
    if (value == 1.0f) return kAxisRight;
    if (value == -1.0f) return kAxisLeft;
    return kAxisRaw;
}

void writeFrame(Writer& out, const ReplayFrame& frame, std::uint64_t repeat) {
    // The repeat count comes first and is read by decode(), not by readFrame().
    out.varint(repeat);
    const std::optional<std::uint32_t> ticks = ticksOf(frame.realSeconds);
    std::uint8_t flags = 0;
    if (frame.controls.jumpPressed) flags |= kJumpPressed;
    if (ticks) flags |= kRealInTicks;
    // At normal speed game and real time are equal, and in a paused frame game time is zero; both
    // cases save four bytes.
    if (frame.gameSeconds == frame.realSeconds)
        flags |= kGameIsReal;
    else if (frame.gameSeconds == 0.0f && !std::signbit(frame.gameSeconds))
        flags |= kGameIsZero;
    out.byte(flags);
    if (ticks)
        out.varint(*ticks);
    else
        out.real(frame.realSeconds);
    if (!(flags & (kGameIsReal | kGameIsZero))) out.real(frame.gameSeconds);
    std::uint8_t axes = 0;
    // Axis i takes bits 2i and 2i + 1. Readings of 1 and -1 on the first two axes give 1 | (2 <<
    // 2) = 9.
    for (std::size_t i = 0; i < frame.controls.axes.size(); ++i)
        axes |= static_cast<std::uint8_t>(axisCode(frame.controls.axes[i]) << (2 * i));
    out.byte(axes);
    for (float axis : frame.controls.axes) {
        if (axisCode(axis) == kAxisRaw) out.real(axis);
    }
}

ReplayFrame readFrame(Reader& in) {
    ReplayFrame frame;
    const std::uint8_t flags = in.byte();
    // Bits that writeFrame() never sets mean damage.
    if (flags & ~(kJumpPressed | kRealInTicks | kGameIsReal | kGameIsZero)) throw Reader::Damaged{};
    frame.controls.jumpPressed = flags & kJumpPressed;
    frame.realSeconds =
        (flags & kRealInTicks) ? static_cast<float>(in.varint(kMaxTicks)) / kTicksPerSecond : in.real32();
    if (flags & kGameIsReal)
        frame.gameSeconds = frame.realSeconds;
    else if (flags & kGameIsZero)
        frame.gameSeconds = 0.0f;
    else
        frame.gameSeconds = in.real32();
    // Ticks cannot be negative, but times stored as floats can.
    if (frame.realSeconds < 0.0f || frame.gameSeconds < 0.0f) throw Reader::Damaged{};
    const std::uint8_t axes = in.byte();
    for (std::size_t i = 0; i < frame.controls.axes.size(); ++i) {
        switch ((axes >> (2 * i)) & 3) {
            case kAxisZero:
                frame.controls.axes[i] = 0.0f;
                break;
            case kAxisRight:
                frame.controls.axes[i] = 1.0f;
                break;
            case kAxisLeft:
                frame.controls.axes[i] = -1.0f;
                break;
            default:
                frame.controls.axes[i] = in.real32();
                if (std::fabs(frame.controls.axes[i]) > 1.0f) throw Reader::Damaged{};
        }
    }
    // Bits beyond the last axis must be zero, as writeFrame() leaves them.
    if (axes >> (2 * frame.controls.axes.size())) throw Reader::Damaged{};
    return frame;
}

void writeEvent(Writer& out, const ReplayEvent& event) {
    out.varint(event.frame);
    out.byte(static_cast<std::uint8_t>(event.kind));
    switch (event.kind) {
        case ReplayEvent::Kind::Focus:
        case ReplayEvent::Kind::Pause:
            out.byte(event.value ? 1 : 0);
            break;
        case ReplayEvent::Kind::Resize:
            out.varint(static_cast<std::uint64_t>(event.width));
            out.varint(static_cast<std::uint64_t>(event.height));
            break;
        case ReplayEvent::Kind::Place:
            out.text(event.name);
            // Bit 1 announces a position and bit 2 a velocity, so 3 means that both follow,
            // position first.
            out.byte(static_cast<std::uint8_t>((event.position ? 1 : 0) | (event.velocity ? 2 : 0)));
            for (const auto& vector : {event.position, event.velocity}) {
                if (!vector) continue;
                out.real(vector->x);
                out.real(vector->y);
            }
            break;
    }
}

ReplayEvent readEvent(Reader& in, std::uint32_t earliest, std::size_t frames) {
    ReplayEvent event;
    // An event may carry the frame count itself, which places it after the last frame.
    event.frame = static_cast<std::uint32_t>(in.varint(frames));
    // Events must stay in order of frame; several may share one.
    if (event.frame < earliest) throw Reader::Damaged{};
    event.kind = static_cast<ReplayEvent::Kind>(in.byte());
    switch (event.kind) {
        case ReplayEvent::Kind::Focus:
        case ReplayEvent::Kind::Pause:
            event.value = in.varint(1) == 1;
            break;
        case ReplayEvent::Kind::Resize:
            event.width = static_cast<int>(in.varint(kMaxScreen));
            event.height = static_cast<int>(in.varint(kMaxScreen));
            if (event.width < 1 || event.height < 1) throw Reader::Damaged{};
            break;
        case ReplayEvent::Kind::Place: {
            event.name = in.text(kMaxNameLength);
            const std::uint8_t which = in.byte();
            // A placement with neither position nor velocity is refused.
            if (which == 0 || which > 3) throw Reader::Damaged{};
            auto vector = [&in] {
                const float x = in.real32();
                return engine::Vec2{x, in.real32()};
            };
            if (which & 1) event.position = vector();
            if (which & 2) event.velocity = vector();
            break;
        }
        default:
            // The kind was cast from an arbitrary byte, so values outside the enum end up here.
            throw Reader::Damaged{};
    }
    return event;
}

}  // namespace

double ReplayLog::realSeconds() const {
    // Summed as double, since a float total would lose precision over hundreds of thousands of
    // short frames.
    double total = 0.0;
    for (const ReplayFrame& frame : frames) total += frame.realSeconds;
    return total;
}

double ReplayLog::gameSeconds() const {
    double total = 0.0;
    for (const ReplayFrame& frame : frames) total += frame.gameSeconds;
    return total;
}

std::size_t ReplayLog::placements() const {
    std::size_t count = 0;
    for (const ReplayEvent& event : events) count += event.kind == ReplayEvent::Kind::Place;
    return count;
}

std::string ReplayLog::encode() const {
    Writer out;
    for (char c : kMagic) out.byte(static_cast<std::uint8_t>(c));
    out.fixed(seed, 8);
    out.real(startTime);
    out.real(startAccumulator);
    // A varint has no sign, so negative values are stored as 0. For the screen sizes decode() then
    // refuses the log.
    for (int value : {screenWidth, screenHeight, player, ball, item1, item2})
        out.varint(static_cast<std::uint64_t>(value < 0 ? 0 : value));

    std::vector<std::pair<std::size_t, std::uint64_t>> runs;  // first frame, length
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Each frame is compared with the first of the current run. Three equal frames and a
        // different one give the runs (0, 3) and (3, 1).
        if (!runs.empty() && frames[runs.back().first] == frames[i])
            ++runs.back().second;
        else
            runs.emplace_back(i, 1);
    }
    out.varint(runs.size());
    for (const auto& [first, length] : runs) writeFrame(out, frames[first], length);
    out.varint(events.size());
    for (const ReplayEvent& event : events) writeEvent(out, event);
    return engine::Base64::encode(engine::Deflate::compress(out.bytes()));
}

std::optional<ReplayLog> ReplayLog::decode(std::string_view text) {
    // Checked before any unpacking, so an oversized text costs nothing more.
    if (text.empty() || text.size() > kMaxTextLength) return std::nullopt;
    const std::optional<std::string> packed = engine::Base64::decode(text);
    if (!packed) return std::nullopt;
    const std::optional<std::string> raw = engine::Deflate::decompress(*packed, kMaxRawLength);
    if (!raw) return std::nullopt;
    try {
        Reader in(*raw);
        for (char c : kMagic) {
            if (in.byte() != static_cast<std::uint8_t>(c)) return std::nullopt;
        }
        ReplayLog log;
        log.seed = in.fixed(8);
        log.startTime = in.real64();
        log.startAccumulator = in.real64();
        if (log.startTime < 0.0 || log.startAccumulator < 0.0 || log.startAccumulator > 1.0)
            return std::nullopt;
        log.screenWidth = static_cast<int>(in.varint(kMaxScreen));
        log.screenHeight = static_cast<int>(in.varint(kMaxScreen));
        log.player = static_cast<int>(in.varint(64));
        log.ball = static_cast<int>(in.varint(64));
        log.item1 = static_cast<int>(in.varint(15));
        log.item2 = static_cast<int>(in.varint(16));
        if (log.screenWidth < 1 || log.screenHeight < 1) return std::nullopt;
        // These are the only booster values that ReplayRecorder stores, with 0 for none.
        if ((log.item1 != 0 && log.item1 != 14 && log.item1 != 15) || (log.item2 != 0 && log.item2 != 16))
            return std::nullopt;

        const std::uint64_t runs = in.varint(kMaxFrames);
        for (std::uint64_t run = 0; run < runs; ++run) {
            // The limit shrinks by the frames already read, so all runs together cannot exceed
            // kMaxFrames, however long each claims to be.
            const std::uint64_t length = in.varint(kMaxFrames - log.frames.size());
            if (length == 0) return std::nullopt;
            // The frame is read once and then copied `length` times.
            log.frames.insert(log.frames.end(), length, readFrame(in));
        }
        const std::uint64_t events = in.varint(kMaxEvents);
        for (std::uint64_t i = 0; i < events; ++i) {
            const std::uint32_t earliest = log.events.empty() ? 0 : log.events.back().frame;
            log.events.push_back(readEvent(in, earliest, log.frames.size()));
        }
        // Bytes left over after the last event mean that this is not a log encode() wrote.
        if (!in.atEnd()) return std::nullopt;
        return log;
    } catch (const Reader::Damaged&) {
        return std::nullopt;
    }
}
