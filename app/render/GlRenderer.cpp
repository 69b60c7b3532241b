#include "app/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "app/render/GlProgram.h"

using engine::Color;
using engine::Vector3;

namespace {

// Linear light to sRGB in the shader, written to a plain 8-bit buffer (an sRGB buffer's own
// encoding costs a software driver more than the rest of a pixel's shading): the curve's power
// fitted by three square roots, its linear toe as it is; within half a step of 8 bits.
#define kEncode                                                              \
  "vec3 Encode(vec3 c) {\n"                                                  \
  "  c = clamp(c, 0.0, 1.0);\n"                                              \
  "  vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);\n"                     \
  "  vec3 curve = 0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3;\n" \
  "  return mix(c * 12.92, curve, step(0.0031308, c));\n"                    \
  "}\n"

// Every shape is built of flat faces, so what a face receives from the sun and the sky is the
// same all over it: it is worked out per corner, and a pixel only looks up its shadow, adds the
// fog and encodes the result. (A software driver shades pixels on the processor: this keeps the
// per-pixel work to a shadow tap and a few multiplies.)
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 color;
layout(location = 3) in float glow;
uniform mat4 viewProjection;
uniform mat4 shadowMatrix;
uniform float normalOffset;
uniform vec3 sunDirection;
uniform vec3 sunColor;
uniform vec3 skyAmbient;
uniform vec3 groundAmbient;
uniform vec3 eye;
out vec3 vAmbient;
out vec3 vSun;
out vec3 vEye;
out vec3 vShadow;
out float vAlpha;
void main() {
  // Colours are given in sRGB: light is added up in linear terms.
  // (A close fit of the sRGB curve: cheaper per vertex than its powers.)
  vec3 c = color.rgb;
  vec3 base = c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878);
  vEye = position - eye;
  // The side of its plane the eye is on: a face seen from behind is lit as its back.
  vec3 n = dot(normal, vEye) > 0.0 ? -normal : normal;
  float toSun = dot(n, sunDirection);
  if (glow > 0.5) {
    vAmbient = base * 1.4;
    vSun = vec3(0.0);
  } else {
    vAmbient = base * mix(groundAmbient, skyAmbient, n.y * 0.5 + 0.5);
    vSun = base * sunColor * max(toSun, 0.0);
  }
  // Looked up a little out along the normal, so a face does not shade itself in speckles; the
  // more a face turns from the sun, the more the depth it is compared with is eased.
  vec3 s = (shadowMatrix * vec4(position + normal * normalOffset, 1.0)).xyz * 0.5 + 0.5;
  vShadow = vec3(s.xy, s.z - 0.0008 - 0.002 * (1.0 - clamp(toSun, 0.0, 1.0)));
  vAlpha = color.a;
  gl_Position = viewProjection * vec4(position, 1.0);
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vAmbient;
in vec3 vSun;
in vec3 vEye;
in vec3 vShadow;
in float vAlpha;
uniform vec3 fogColor;
uniform float fogScale;
uniform sampler2DShadow shadowMap;
uniform float shadowTexel;
out vec4 fragColor;
float Shadow() {
  vec3 p = vShadow;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#if SHADOW_TAPS == 1
  // One filtered tap: the sampler compares the four texels around it and blends them.
  return texture(shadowMap, p);
#else
  // Percentage-closer filtering over a grid of filtered taps: a soft edge.
  float lit = 0.0;
  const float middle = float(SHADOW_TAPS - 1) * 0.5;
  for (int y = 0; y < SHADOW_TAPS; ++y)
    for (int x = 0; x < SHADOW_TAPS; ++x)
      lit += texture(shadowMap, vec3(p.xy + (vec2(x, y) - middle) * shadowTexel * (3.0 / float(SHADOW_TAPS)), p.z));
  return lit / float(SHADOW_TAPS * SHADOW_TAPS);
#endif
}
)" kEncode R"(
void main() {
  vec3 lit = vAmbient;
#ifndef SUNLESS
  if (vSun.r + vSun.g + vSun.b > 0.0) lit += vSun * Shadow();
#endif
  // Fog thickens with the square of the distance (exp(-d^2 / D^2), in powers of two).
  float fog = 1.0 - exp2(-dot(vEye, vEye) * fogScale);
  fragColor = vec4(Encode(mix(lit, fogColor, fog)), vAlpha);
}
)";

const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
uniform mat4 shadowMatrix;
void main() { gl_Position = shadowMatrix * vec4(position, 1.0); }
)";

const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// One triangle over the whole frame; its rays give the sky's colour by how high they look.
const char* kFullVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  // On the far plane: the sky fills only what nothing nearer covered.
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform vec3 right;
uniform vec3 up;
uniform vec3 forward;
uniform vec2 tanHalf;
uniform vec3 top;
uniform vec3 horizon;
out vec4 fragColor;
)" kEncode R"(
void main() {
  vec3 ray = normalize(forward + right * (vNdc.x * tanHalf.x) + up * (vNdc.y * tanHalf.y));
  float h = clamp(ray.y, 0.0, 1.0);
  fragColor = vec4(Encode(mix(horizon, top, pow(h, 0.55))), 1.0);
}
)";

// Text over the world: a quad in pixels, its texture's coverage tinted.
const char* kLabelVertex = R"(#version 330 core
layout(location = 0) in vec2 pixel;
layout(location = 1) in vec2 uv;
uniform vec2 frame;
out vec2 vUv;
void main() {
  vUv = uv;
  gl_Position = vec4(pixel.x / frame.x * 2.0 - 1.0, 1.0 - pixel.y / frame.y * 2.0, 0.0, 1.0);
}
)";

const char* kLabelFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D glyphs;
uniform vec4 tint;
out vec4 fragColor;
void main() { fragColor = vec4(tint.rgb, tint.a * texture(glyphs, vUv).a); }
)";

GLint At(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

// An sRGB channel in linear light (the exact curve, so what is decoded here and encoded at
// the end comes back as it went in).
float Linear(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

void SetColor(unsigned program, const char* name, Color c, float scale = 1.0f) {
  auto lin = Linear;
  glUniform3f(At(program, name), lin(c.r) * scale, lin(c.g) * scale, lin(c.b) * scale);
}

void SetVector(unsigned program, const char* name, const Vector3& v) { glUniform3f(At(program, name), v.x, v.y, v.z); }

}  // namespace

engine::Result<std::unique_ptr<GlRenderer>> GlRenderer::Create() {
  std::unique_ptr<GlRenderer> renderer(new GlRenderer());
  std::string error;
  if (!renderer->Init(error)) return engine::Error(error);
  return renderer;
}

std::string GlRenderer::DriverName() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "unknown";
}

bool GlRenderer::Init(std::string& error) {
  if (epoxy_gl_version() < 33) {
    error = "OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10) +
            " is older than 3.3";
    return false;
  }
  // A driver that draws on the processor (Mesa's llvmpipe and softpipe) gets the cheaper
  // settings: a smaller shadow map, fewer shadow taps, fewer samples. A GPU gets the full look.
  const std::string driver = DriverName();
  software_ = driver.find("llvmpipe") != std::string::npos || driver.find("softpipe") != std::string::npos ||
              driver.find("Software") != std::string::npos;
  shadowSize_ = software_ ? 1024 : 2048;
  shadowTaps_ = software_ ? 1 : 4;
  // The shadow filter's tap count is fixed when the shader is made, so its loop unrolls.
  auto litFragment = [&](const std::string& defines) {
    const std::string source = kLitFragment;
    return std::string(source).insert(source.find('\n') + 1,
                                      "#define SHADOW_TAPS " + std::to_string(shadowTaps_) + "\n" + defines);
  };
  litProgram_ = LinkGlProgram(kLitVertex, litFragment("").c_str(), error);
  sunlessProgram_ = litProgram_ ? LinkGlProgram(kLitVertex, litFragment("#define SUNLESS\n").c_str(), error) : 0;
  shadowProgram_ = sunlessProgram_ ? LinkGlProgram(kShadowVertex, kShadowFragment, error) : 0;
  skyProgram_ = shadowProgram_ ? LinkGlProgram(kFullVertex, kSkyFragment, error) : 0;
  labelProgram_ = skyProgram_ ? LinkGlProgram(kLabelVertex, kLabelFragment, error) : 0;
  if (!labelProgram_ || !interface_.Init(error)) return false;
  glGenVertexArrays(1, &labelArray_);
  glGenBuffers(1, &labelBuffer_);
  glBindVertexArray(labelArray_);
  glBindBuffer(GL_ARRAY_BUFFER, labelBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
  glBindVertexArray(0);

  glGenVertexArrays(1, &emptyArray_);
  for (auto [array, buffer] : {std::pair{&flatArray_, &flatBuffer_}, std::pair{&solidArray_, &solidBuffer_}}) {
    glGenVertexArrays(1, array);
    glGenBuffers(1, buffer);
    glBindVertexArray(*array);
    glBindBuffer(GL_ARRAY_BUFFER, *buffer);
    const GLsizei stride = sizeof(SceneMeshes::Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SceneMeshes::Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SceneMeshes::Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(SceneMeshes::Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(SceneMeshes::Vertex, glow)));
  }
  for (auto [array, buffer] : {std::pair{&casterArray_, &casterBuffer_}, std::pair{&coverArray_, &coverBuffer_}}) {
    glGenVertexArrays(1, array);
    glGenBuffers(1, buffer);
    glBindVertexArray(*array);
    glBindBuffer(GL_ARRAY_BUFFER, *buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  }
  glBindVertexArray(0);

  // The sun's depth map, compared in the sampler so each tap is already filtered.
  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "the shadow map cannot be drawn to";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Multisampling on the processor costs as much again as the whole frame: software drivers
  // draw one sample a pixel.
  samples_ = software_ ? 1 : std::clamp(maxSamples, 1, 4);
  // With one sample the world is drawn straight into the window's buffer when it has a depth
  // buffer of its own; otherwise into buffers of the renderer's, copied (resolved) to it.
  GLint depthBits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  if (glGetError() != GL_NO_ERROR) depthBits = 0;
  direct_ = samples_ == 1 && depthBits >= 16;

  glGenFramebuffers(1, &msFbo_);
  glGenRenderbuffers(1, &msColor_);
  glGenRenderbuffers(1, &msDepth_);
  if (glGetError() != GL_NO_ERROR) {
    error = "the driver refused the renderer's buffers";
    return false;
  }
  return true;
}

GlRenderer::~GlRenderer() {
  for (auto& [id, label] : labels_) glDeleteTextures(1, &label.texture);
  if (labelArray_) glDeleteVertexArrays(1, &labelArray_);
  if (labelBuffer_) glDeleteBuffers(1, &labelBuffer_);
  for (unsigned p : {litProgram_, sunlessProgram_, shadowProgram_, skyProgram_, labelProgram_})
    if (p) glDeleteProgram(p);
  for (unsigned a : {emptyArray_, flatArray_, solidArray_, casterArray_, coverArray_})
    if (a) glDeleteVertexArrays(1, &a);
  for (unsigned b : {flatBuffer_, solidBuffer_, casterBuffer_, coverBuffer_})
    if (b) glDeleteBuffers(1, &b);
  for (unsigned f : {shadowFbo_, msFbo_})
    if (f) glDeleteFramebuffers(1, &f);
  for (unsigned r : {msColor_, msDepth_})
    if (r) glDeleteRenderbuffers(1, &r);
  for (unsigned t : {shadowTexture_})
    if (t) glDeleteTextures(1, &t);
}

bool GlRenderer::Resize(int width, int height) {
  if (width == width_ && height == height_) return true;
  width_ = width;
  height_ = height;
  if (direct_) return true;
  // The shaders write sRGB-encoded colour: the buffers are plain 8-bit ones.
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
  glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_ > 1 ? samples_ : 0, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_ > 1 ? samples_ : 0, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

void GlRenderer::Upload(unsigned buffer, unsigned array, const void* data, std::size_t bytes, std::size_t& capacity) {
  glBindVertexArray(array);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // A fresh store each frame: the driver need not wait for the last frame's draws.
  if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void GlRenderer::DrawShadows(const GlFrame::World& world) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);  // thin shapes cast from either side
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(shadowProgram_);
  glUniformMatrix4fv(At(shadowProgram_, "shadowMatrix"), 1, GL_FALSE, world.shadowMatrix);
  glBindVertexArray(casterArray_);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(world.casters.size() / 3));
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::Draw(const GlFrame& frame) {
  const int width = frame.width, height = frame.height;
  if (width <= 0 || height <= 0 || !Resize(width, height)) return;
  UpdateLabels(frame);

  const unsigned target = direct_ ? 0 : msFbo_;
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, width, height);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  if (!frame.hasWorld) {
    const Color& background = frame.background;
    glClearColor(background.r, background.g, background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    const GlFrame::World& world = frame.world;
    Upload(flatBuffer_, flatArray_, world.flats.data(), world.flats.size() * sizeof(SceneMeshes::Vertex),
           flatCapacity_);
    Upload(solidBuffer_, solidArray_, world.solids.data(), world.solids.size() * sizeof(SceneMeshes::Vertex),
           solidCapacity_);
    Upload(casterBuffer_, casterArray_, world.casters.data(), world.casters.size() * sizeof(float), casterCapacity_);
    Upload(coverBuffer_, coverArray_, world.groundCovers.data(), world.groundCovers.size() * sizeof(float),
           coverCapacity_);
    DrawShadows(world);

    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glClear(GL_DEPTH_BUFFER_BIT);

    for (unsigned program : {sunlessProgram_, litProgram_}) {
      glUseProgram(program);
      glUniformMatrix4fv(At(program, "viewProjection"), 1, GL_FALSE, world.viewProjection);
      glUniformMatrix4fv(At(program, "shadowMatrix"), 1, GL_FALSE, world.shadowMatrix);
      SetVector(program, "sunDirection", world.sun);
      SetColor(program, "sunColor", Color(1.0f, 0.96f, 0.88f), 0.95f);
      SetColor(program, "skyAmbient", world.skyTop, 0.75f);
      SetColor(program, "groundAmbient", world.ground, 0.6f);
      SetColor(program, "fogColor", world.skyHorizon);
      SetVector(program, "eye", world.eye);
      glUniform1f(At(program, "fogScale"), 1.44269504f / (world.fogDistance * world.fogDistance));
      glUniform1f(At(program, "shadowTexel"), 1.0f / static_cast<float>(shadowSize_));
      glUniform1f(At(program, "normalOffset"), 1.5f * 90.0f / static_cast<float>(shadowSize_));
      glUniform1i(At(program, "shadowMap"), 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);

    // What stands on the ground first, so that the ground hidden behind it is never shaded;
    // faces turned away culled. Then the ground shapes, which lie on one plane and are laid one
    // over the other in their order: tested against what stands, but marking no depth of their
    // own, except the ground itself, under all of them, which keeps the sky off it.
    glFrontFace(GL_CW);  // a left-handed world seen through a projection that keeps its hand
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (world.solidsOpaque) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
    }
    glBindVertexArray(solidArray_);
    // The faces the sun does not light first, without the shadow lookup (only opaque shapes are
    // split so: their order does not matter); then the rest, and the ground, with it.
    const auto solids = static_cast<GLsizei>(world.solids.size());
    const GLsizei sunless = std::min(solids, static_cast<GLsizei>(world.sunlessSolids));
    if (sunless > 0) {
      glUseProgram(sunlessProgram_);
      glDrawArrays(GL_TRIANGLES, 0, sunless);
    }
    glUseProgram(litProgram_);
    if (solids > sunless) glDrawArrays(GL_TRIANGLES, sunless, solids - sunless);
    glDisable(GL_CULL_FACE);
    if (!world.groundCovers.empty()) {
      // The depth of what opaque ground shapes will cover, no colour: the ground is not shaded
      // there (the pixel is painted whole by the shape later on).
      glUseProgram(shadowProgram_);
      glUniformMatrix4fv(At(shadowProgram_, "shadowMatrix"), 1, GL_FALSE, world.viewProjection);
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      glBindVertexArray(coverArray_);
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(world.groundCovers.size() / 3));
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glUseProgram(litProgram_);
    }
    glEnable(GL_BLEND);
    glBindVertexArray(flatArray_);
    const auto flats = static_cast<GLsizei>(world.flats.size());
    const GLsizei ground = std::min<GLsizei>(flats, static_cast<GLsizei>(SceneMeshes::kGroundVertices));
    glDrawArrays(GL_TRIANGLES, 0, ground);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    if (flats > ground) glDrawArrays(GL_TRIANGLES, ground, flats - ground);
    // The sky last, on the far plane: shaded only where nothing stands in front of it.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram_);
    SetVector(skyProgram_, "right", world.right);
    SetVector(skyProgram_, "up", world.up);
    SetVector(skyProgram_, "forward", world.forward);
    glUniform2f(At(skyProgram_, "tanHalf"), world.tanX, world.tanY);
    SetColor(skyProgram_, "top", world.skyTop);
    SetColor(skyProgram_, "horizon", world.skyHorizon);
    glBindVertexArray(emptyArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    glDepthMask(GL_TRUE);
    glEnable(GL_BLEND);
    DrawLabels(frame);
    glDisable(GL_BLEND);
  }

  // The renderer's own buffers resolved into the window's, then the interface over the parts
  // of the frame it covers.
  if (!direct_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  interface_.Draw(frame.interface, width, height);
  glBindVertexArray(0);
}

bool GlRenderer::ReadPixels(std::vector<std::uint8_t>& rgba) {
  if (width_ <= 0 || height_ <= 0) return false;
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  rgba.resize(row * static_cast<std::size_t>(height_));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // OpenGL's rows run from the bottom.
  std::vector<std::uint8_t> line(row);
  for (int y = 0; y < height_ / 2; ++y) {
    std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
    std::uint8_t* b = rgba.data() + static_cast<std::size_t>(height_ - 1 - y) * row;
    std::copy(a, a + row, line.data());
    std::copy(b, b + row, a);
    std::copy(line.data(), line.data() + row, b);
  }
  return true;
}

void GlRenderer::Finish() { glFinish(); }

void GlRenderer::UpdateLabels(const GlFrame& frame) {
  for (int id : frame.droppedLabels) {
    if (auto it = labels_.find(id); it != labels_.end()) {
      glDeleteTextures(1, &it->second.texture);
      labels_.erase(it);
    }
  }
  for (const GlFrame::LabelPicture& picture : frame.newLabels) {
    if (picture.width <= 0 || picture.height <= 0) continue;
    LabelTexture label;
    label.width = picture.width;
    label.height = picture.height;
    glGenTextures(1, &label.texture);
    glBindTexture(GL_TEXTURE_2D, label.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture.rgba.data());
    if (auto old = labels_.find(picture.id); old != labels_.end()) glDeleteTextures(1, &old->second.texture);
    labels_[picture.id] = label;
  }
}

void GlRenderer::DrawLabels(const GlFrame& frame) {
  if (frame.labels.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glUseProgram(labelProgram_);
  glUniform2f(At(labelProgram_, "frame"), static_cast<float>(frame.width), static_cast<float>(frame.height));
  glUniform1i(At(labelProgram_, "glyphs"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(labelArray_);
  glBindBuffer(GL_ARRAY_BUFFER, labelBuffer_);
  // Each with a soft shadow under it.
  for (const GlFrame::LabelQuad& q : frame.labels) {
    const auto it = labels_.find(q.id);
    if (it == labels_.end()) continue;
    glBindTexture(GL_TEXTURE_2D, it->second.texture);
    const float x = q.x, y = q.y, w = q.width, h = q.height;
    for (int pass = 0; pass < 2; ++pass) {
      const float o = pass == 0 ? 1.0f : 0.0f;
      const float quad[24] = {x + o, y + o, 0, 0, x + w + o, y + o,     1, 0, x + w + o, y + h + o, 1, 1,
                              x + o, y + o, 0, 0, x + w + o, y + h + o, 1, 1, x + o,     y + h + o, 0, 1};
      glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
      if (pass == 0) {
        glUniform4f(At(labelProgram_, "tint"), 0, 0, 0, 0.6f);
      } else {
        glUniform4f(At(labelProgram_, "tint"), 1, 1, 1, 1);
      }
      glDrawArrays(GL_TRIANGLES, 0, 6);
    }
  }
  glEnable(GL_DEPTH_TEST);
}
