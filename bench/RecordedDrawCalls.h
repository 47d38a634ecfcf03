#pragma once

// Draw calls written down as text, one call a line, with the pictures they draw named rather than stored:
//   texture <id> sprite <width> <height> <logical name>       a sprite at its manifest size
//   texture <id> text <pixel size> <bold> <wrap width> <alignment> <text>
//   color r g b a | clear | blend <mode> | clip none|x y w h
//   texcolor <id> r g b | texalpha <id> a
//   copy <id> none|x y w h <dx dy dw dh> | copyex <id> none|x y w h <dx dy dw dh> <angle> none|cx cy <flip>
//   geometry <id>|- <n> (x y r g b a u v)×n <m> index×m
// Loading makes the pictures on a renderer again, so the calls can be replayed with SdlDrawRecorder.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SdlDrawRecorder.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRasterizer.h"

class RecordedDrawCalls {
  public:
    /// Exits with a message when the file cannot be read or names a picture that cannot be made.
    RecordedDrawCalls(const std::string& path, engine::Renderer& renderer, engine::TextRasterizer& texts)
        : texts_(texts) {
        std::ifstream in(path);
        if (!in) fail("cannot read " + path);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string kind;
            words >> kind;
            if (kind == "texture") {
                readTexture(words, renderer, texts);
            } else if (!kind.empty()) {
                calls_.push_back(readCall(kind, words));
            }
        }
    }

    ~RecordedDrawCalls() {
        for (const auto& owner : owners_) texts_.forget(*owner);
    }
    RecordedDrawCalls(const RecordedDrawCalls&) = delete;
    RecordedDrawCalls& operator=(const RecordedDrawCalls&) = delete;

    const std::vector<SdlDrawRecorder::Call>& calls() const { return calls_; }

  private:
    [[noreturn]] static void fail(const std::string& why) {
        std::fprintf(stderr, "recorded draw calls: %s\n", why.c_str());
        std::exit(1);
    }

    void readTexture(std::istringstream& words, engine::Renderer& renderer, engine::TextRasterizer& texts) {
        int id = 0;
        std::string source;
        words >> id >> source;
        if (source == "sprite") {
            int width = 0;
            int height = 0;
            std::string name;
            words >> width >> height >> name;
            engine::TextureHandle texture = renderer.textures().sprite(name);
            if (!texture || texture->width != width || texture->height != height)
                fail("sprite " + name + " is not " + std::to_string(width) + "x" + std::to_string(height));
            // Every picture was drawn blended then.
            SDL_SetTextureBlendMode(texture->sdl(), SDL_BLENDMODE_BLEND);
            textures_[id] = texture->sdl();
            sprites_.push_back(std::move(texture));
        } else if (source == "text") {
            engine::TextRasterizer::Layout layout;
            int bold = 0;
            words >> layout.pixelSize >> bold >> layout.wrapWidth >> layout.horizontalAlign;
            layout.bold = bold != 0;
            std::string text;
            std::getline(words >> std::ws, text);
            layout.text = text;
            owners_.push_back(std::make_unique<engine::Text>(text));
            const auto raster = texts.rasterFor(*owners_.back(), renderer.sdl(), layout);
            if (!raster.texture) fail("cannot set the text " + text);
            textures_[id] = raster.texture;
        } else {
            fail("unknown picture " + source);
        }
    }

    SDL_Texture* texture(std::istringstream& words) {
        std::string id;
        words >> id;
        if (id == "-") return nullptr;
        const auto found = textures_.find(std::stoi(id));
        if (found == textures_.end()) fail("a call names picture " + id + " before it is made");
        return found->second;
    }
    static bool rect(std::istringstream& words, SDL_Rect& rect) {
        std::string first;
        words >> first;
        if (first == "none") return false;
        rect.x = std::stoi(first);
        words >> rect.y >> rect.w >> rect.h;
        return true;
    }

    SdlDrawRecorder::Call readCall(const std::string& kind, std::istringstream& words) {
        using Kind = SdlDrawRecorder::Call::Kind;
        SdlDrawRecorder::Call call;
        int r = 0, g = 0, b = 0, a = 255;
        if (kind == "color") {
            call.kind = Kind::DrawColor;
            words >> r >> g >> b >> a;
        } else if (kind == "clear") {
            call.kind = Kind::Clear;
        } else if (kind == "blend") {
            call.kind = Kind::BlendMode;
            int mode = 0;
            words >> mode;
            call.blend = static_cast<SDL_BlendMode>(mode);
        } else if (kind == "clip") {
            call.kind = Kind::Clip;
            call.hasRect = rect(words, call.rect);
        } else if (kind == "texcolor") {
            call.kind = Kind::TextureColor;
            call.texture = texture(words);
            words >> r >> g >> b;
        } else if (kind == "texalpha") {
            call.kind = Kind::TextureAlpha;
            call.texture = texture(words);
            words >> a;
        } else if (kind == "copy" || kind == "copyex") {
            call.kind = kind == "copy" ? Kind::Copy : Kind::CopyEx;
            call.texture = texture(words);
            call.hasRect = rect(words, call.rect);
            SDL_FRect& to = call.destination;
            words >> to.x >> to.y >> to.w >> to.h;
            call.hasDestination = true;
            if (call.kind == Kind::CopyEx) {
                std::string center;
                int flip = 0;
                words >> call.angle >> center;
                if (center != "none") {
                    call.hasCenter = true;
                    call.center.x = std::stof(center);
                    words >> call.center.y;
                }
                words >> flip;
                call.flip = static_cast<SDL_RendererFlip>(flip);
            }
        } else if (kind == "geometry") {
            call.kind = Kind::Geometry;
            call.texture = texture(words);
            std::size_t count = 0;
            words >> count;
            call.vertices.resize(count);
            for (SDL_Vertex& v : call.vertices) {
                int vr = 0, vg = 0, vb = 0, va = 0;
                words >> v.position.x >> v.position.y >> vr >> vg >> vb >> va >> v.tex_coord.x >>
                    v.tex_coord.y;
                v.color = {static_cast<Uint8>(vr), static_cast<Uint8>(vg), static_cast<Uint8>(vb),
                           static_cast<Uint8>(va)};
            }
            words >> count;
            call.indices.resize(count);
            for (int& index : call.indices) words >> index;
        } else {
            fail("unknown call " + kind);
        }
        if (!words) fail("a " + kind + " line is cut short");
        call.color = {static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b),
                      static_cast<Uint8>(a)};
        return call;
    }

    engine::TextRasterizer& texts_;
    std::map<int, SDL_Texture*> textures_;
    std::vector<engine::TextureHandle> sprites_;
    std::vector<std::unique_ptr<engine::Text>> owners_;
    std::vector<SdlDrawRecorder::Call> calls_;
};
