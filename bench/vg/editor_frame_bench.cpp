// Frame cost of a picture shaped like the editor's busiest: a 1200 x 640
// frame with four 256-point spectrum curves (filled, outlined with a glow
// of three strokes, drawn additively under a scissor), thirty rounded
// boxes, sixty runs of text. Time per frame includes glFinish, so it is
// what the GL driver really takes, at device pixel ratio 1 and 2.
//
// With BENCH_VG_FRAMES naming a folder, the first frames of the scene are
// written there as PNG files (vg-r<ratio>-<frame>.png) before timing starts:
// frame_diff compares them with those of another build, so that a faster
// way of drawing can be shown to draw the same picture.

#include <benchmark/benchmark.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/vg/png_io.h"
#include "fonts/fonts.h"
#include "platform/gl/gl.h"
#include "platform/vg/vg.h"
#include "platform/window/offscreen_gl.h"

namespace {

constexpr float kWidth = 1200, kHeight = 640;
constexpr float kStageX = 24, kStageY = 80, kStageW = 1152, kStageH = 310;

void glowStroke(vg::Context& vg, vg::Color c, float width, float glow) {
  if (glow > 0) {
    vg.strokeWidth((8 * glow + 1) * width);
    vg.strokeColor(vg::withAlpha(c, 0.07f * glow));
    vg.stroke();
    vg.strokeWidth((3 * glow + 1) * width);
    vg.strokeColor(vg::withAlpha(c, 0.2f * glow));
    vg.stroke();
  }
  vg.strokeWidth(width);
  vg.strokeColor(c);
  vg.stroke();
}

struct Scene {
  std::vector<std::string> labels;
  float levels[4][256] = {};

  Scene() {
    const char* words[] = {"AMOUNT", "CHARACTER", "TONE", "PUNCH", "LOW", "HIGH", "WIDTH", "MIX"};
    for (int i = 0; i < 60; ++i) {
      labels.push_back(i % 3 == 0 ? std::string(words[i % 8])
                                  : std::to_string(100 + i * 37) + (i % 2 ? " Hz" : " %"));
    }
  }

  void animate(int frame) {
    for (int k = 0; k < 4; ++k) {
      for (int i = 0; i < 256; ++i) {
        const float t = static_cast<float>(i) / 256;
        levels[k][i] = -30 - 40 * t + 18 * std::sin(t * 37 + static_cast<float>(frame) * 0.3f + static_cast<float>(k)) +
                       6 * std::sin(t * 211 + static_cast<float>(k * frame));
      }
    }
  }

  void draw(vg::Context& vg) const {
    vg.beginPath();
    vg.rect(0, 0, kWidth, kHeight);
    vg.fillColor(vg::hex(0x121110));
    vg.fill();

    // Thirty boxes: wells with their shadow strip, as the helpers draw them.
    for (int i = 0; i < 30; ++i) {
      const float x = 24 + static_cast<float>(i % 10) * 116, y = 420 + static_cast<float>(i / 10) * 70;
      vg.beginPath();
      vg.roundedRect(x, y, 100, 56, 3);
      vg.fillColor(vg::lerp(vg::hex(0x2A2724), vg::hex(0x050505), 0.5f));
      vg.fill();
      vg.beginPath();
      vg.roundedRect(x, y, 100, 54, 3);
      vg.fillColor(vg::hex(i % 4 == 0 ? 0x34302C : 0x2A2724));
      vg.fill();
    }

    // The stage.
    vg.beginPath();
    vg.roundedRect(kStageX, kStageY, kStageW, kStageH, 4);
    vg.fillColor(vg::hex(0x050505));
    vg.fill();
    vg.save();
    vg.scissor(kStageX, kStageY, kStageW, kStageH);
    vg.translate(kStageX, kStageY);
    vg.globalCompositeAdditive();
    const vg::Color colours[4] = {vg::hex(0x9B948B), vg::hex(0xEDB793), vg::hex(0x55DDAE), vg::hex(0x4C8DFF)};
    for (int k = 0; k < 4; ++k) {
      auto y = [&](int i) { return kStageH - kStageH * std::clamp((levels[k][i] + 84) / 84, 0.0f, 1.0f); };
      auto x = [&](int i) { return (static_cast<float>(i) + 0.5f) / 256 * kStageW; };
      vg.beginPath();
      vg.moveTo(0, kStageH);
      for (int i = 0; i < 256; ++i) vg.lineTo(x(i), y(i));
      vg.lineTo(kStageW, kStageH);
      vg.fillColor(vg::withAlpha(colours[k], k == 0 ? 0.16f : 0.28f));
      vg.fill();
      vg.beginPath();
      vg.moveTo(x(0), y(0));
      for (int i = 1; i < 256; ++i) vg.lineTo(x(i), y(i));
      glowStroke(vg, colours[k], k == 0 ? 1.25f : 1.5f, k == 0 ? 0.5f : 1.0f);
    }
    vg.restore();

    // Sixty runs of text in the editor's three settings.
    for (int i = 0; i < 60; ++i) {
      const float x = 30 + static_cast<float>(i % 10) * 116, y = 430 + static_cast<float>(i / 10) * 34;
      if (i % 3 == 0) {
        vg.fontFace("mono-medium");
        vg.fontSize(11);
        vg.letterSpacing(1);
      } else if (i % 3 == 1) {
        vg.fontFace("mono");
        vg.fontSize(9);
      } else {
        vg.fontFace("text");
        vg.fontSize(13);
      }
      vg.textAlign(vg::kAlignLeft | vg::kAlignMiddle);
      vg.fillColor(vg::hex(i % 2 ? 0xECE7E1 : 0x9B948B));
      vg.text(x, y, labels[static_cast<std::size_t>(i)]);
      vg.letterSpacing(0);
    }
  }
};

constexpr int kFramesWritten = 12;

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The framebuffer's pixels, top row first.
benchvg::Picture readFrame(int w, int h) {
  benchvg::Picture p{w, h, std::vector<unsigned char>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  std::vector<unsigned char> tmp(row);
  for (int y = 0; y < h / 2; ++y) {
    unsigned char* top = p.rgba.data() + static_cast<std::size_t>(y) * row;
    unsigned char* bottom = p.rgba.data() + static_cast<std::size_t>(h - 1 - y) * row;
    std::copy(top, top + row, tmp.begin());
    std::copy(bottom, bottom + row, top);
    std::copy(tmp.begin(), tmp.end(), bottom);
  }
  return p;
}

void BM_EditorFrame(benchmark::State& state) {
  const float ratio = static_cast<float>(state.range(0));
  auto gl = native::OffscreenGl::create();
  if (!gl) {
    state.SkipWithError("no OpenGL 3.3 context (is DISPLAY set?)");
    return;
  }
  auto ctx = vg::Context::create(vg::kAntialias | vg::kStencilStrokes);
  if (!ctx) {
    state.SkipWithError("vg context refused");
    return;
  }
  for (fonts::Role role : fonts::loadOrder()) {
    const fonts::Blob blob = fonts::data(role);
    ctx->createFontMem(fonts::name(role), blob.data, blob.size);
    if (auto fb = fonts::fallback(role)) ctx->addFallbackFont(fonts::name(role), fonts::name(*fb));
  }
  const int w = static_cast<int>(kWidth * ratio), h = static_cast<int>(kHeight * ratio);
  auto target = vg::Framebuffer::create(*ctx, w, h, vg::kImageFlipY);
  if (!target) {
    state.SkipWithError("framebuffer refused");
    return;
  }
  Scene scene;
  int frame = 0;
  auto drawFrame = [&] {
    scene.animate(frame++);
    target->bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    ctx->beginFrame(kWidth, kHeight, ratio);
    scene.draw(*ctx);
    ctx->endFrame();
    glFinish();
  };
  if (const char* folder = std::getenv("BENCH_VG_FRAMES")) {
    for (int i = 0; i < kFramesWritten; ++i) {
      drawFrame();
      const std::string path = std::string(folder) + "/vg-r" + std::to_string(static_cast<int>(ratio)) + "-" +
                               std::to_string(i) + ".png";
      if (!benchvg::writePng(path, readFrame(w, h))) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    }
    frame = 0;
  }
  for (int i = 0; i < 3; ++i) drawFrame();  // glyphs cached, buffers grown
  const double cpuBefore = processCpuSeconds();
  for (auto _ : state) drawFrame();
  // The work of every thread, the GL driver's rasterisers included: steadier
  // than the real time on a busy machine, and what a smaller one would feel.
  state.counters["all_threads_cpu_ms"] =
      (processCpuSeconds() - cpuBefore) * 1e3 / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  const vg::FrameStats s = ctx->stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["vertices"] = s.vertices;
  state.counters["glyphs_rasterised"] = s.glyphsRasterised;
  state.SetLabel("ratio " + std::to_string(static_cast<int>(ratio)));
  target.reset();
  ctx.reset();
}

// The same frame recorded by a context without GPU: the layer's own share
// of the cost (flattening, tessellation, text layout).
void BM_EditorFrameRecordOnly(benchmark::State& state) {
  auto ctx = vg::Context::createWithoutGpu(vg::kAntialias | vg::kStencilStrokes);
  for (fonts::Role role : fonts::loadOrder()) {
    const fonts::Blob blob = fonts::data(role);
    ctx->createFontMem(fonts::name(role), blob.data, blob.size);
    if (auto fb = fonts::fallback(role)) ctx->addFallbackFont(fonts::name(role), fonts::name(*fb));
  }
  const float ratio = static_cast<float>(state.range(0));
  Scene scene;
  int frame = 0;
  for (auto _ : state) {
    scene.animate(frame++);
    ctx->beginFrame(kWidth, kHeight, ratio);
    scene.draw(*ctx);
    ctx->endFrame();
  }
  state.counters["vertices"] = ctx->stats().vertices;
}

BENCHMARK(BM_EditorFrameRecordOnly)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
