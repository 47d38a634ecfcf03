#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

/// The draw calls of one frame on the screen, each with every piece of renderer and texture state that
/// decides its pixels (colours, blend and scale modes, the clip, the texture's content stamp), so that two
/// records that compare equal draw the same picture. Made by DrawCalls; replayed to SDL when shown.
///
/// The calls not replayed yet are the pending ones; the textures they draw from must stay alive while they
/// are pending (DrawCalls replays them before such a texture goes).
class FrameRecord {
  public:
    struct Rect {
        float x = 0.0f;
        float y = 0.0f;
        float w = 0.0f;
        float h = 0.0f;
        bool operator==(const Rect&) const = default;
    };
    struct Call {
        enum class Kind : std::uint8_t { Clear, FillRect, Copy, CopyRotated, Geometry };
        Kind kind = Kind::Clear;
        // The renderer's state, where the call uses it.
        std::uint8_t drawColor[4] = {0, 0, 0, 0};
        int drawBlend = 0;
        bool clipped = false;
        Rect clip;
        // The texture drawn from, with its state and a stamp of its pixels (DrawCalls).
        SDL_Texture* texture = nullptr;
        std::uintptr_t content = 0;
        std::uint8_t textureColor[4] = {0, 0, 0, 0};
        int textureBlend = 0;
        int scaleMode = 0;
        // The call's own arguments.
        bool hasSource = false;
        Rect source;  ///< whole pixels
        bool hasTarget = false;
        Rect target;
        double angle = 0.0;
        bool hasCenter = false;
        float centerX = 0.0f;
        float centerY = 0.0f;
        int flip = 0;
        std::uint32_t firstVertex = 0;
        std::uint32_t vertexCount = 0;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;

        bool operator==(const Call&) const = default;
    };

    FrameRecord();
    ~FrameRecord();
    /// Copies the calls into the storage this record already has, so that a steady frame allocates nothing.
    FrameRecord& operator=(const FrameRecord& other);
    FrameRecord(const FrameRecord&) = delete;

    /// Empties the record for a frame on a screen of that size.
    void restart(int screenWidth, int screenHeight);
    void add(const Call& call);
    /// A geometry call: its vertices and indices (none: the vertices in threes) are kept in the record.
    void addGeometry(Call call, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                     int indexCount);
    /// Whether both hold the same calls on the same screen size.
    bool operator==(const FrameRecord& other) const;
    std::size_t size() const;
    bool empty() const { return size() == 0; }

    /// Where on screen the picture this record draws may differ from the one `before` draws, in whole
    /// pixels; an empty rect when nowhere. Empty (no answer) when that cannot be told, and the whole frame
    /// must be drawn: the screens differ in size, or the first call does not paint every pixel whatever was
    /// there, so that a pixel's colour could depend on the frames before.
    std::optional<Rect> changedArea(const FrameRecord& before) const;

    /// Replays the pending calls to `renderer`, whose target must be the screen; the renderer's draw state
    /// and the textures' colour, alpha and blend modes are left as they were. With `within`, only the
    /// pixels inside it are drawn: every call clipped to it, a clear filling it alone.
    void replayPending(SDL_Renderer* renderer, const Rect* within = nullptr);
    bool hasPending() const { return replayed_ < size(); }
    /// How many times calls of this record were replayed, over its whole life.
    std::uint64_t replays() const { return replays_; }
    /// Counts every call as pending again (the screen no longer holds them).
    void markUndrawn() { replayed_ = 0; }
    /// Whether a pending call draws from `texture`.
    bool pendingUses(const SDL_Texture* texture) const;

  private:
    struct Calls;
    /// The screen pixels `call` may touch.
    Rect reach(const Call& call) const;

    std::unique_ptr<Calls> calls_;
    std::size_t replayed_ = 0;
    std::uint64_t replays_ = 0;
};

}  // namespace engine
