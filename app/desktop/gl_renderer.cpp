#include "app/desktop/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

#include "app/desktop/body_pose.h"
#include "app/desktop/cabin_look.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/model_description.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace desktop {

using namespace engine;

namespace {

constexpr int kMaxLights = 8;
// Light to picture: what the lights add up to is scaled by this before the filmic curve.
constexpr float kExposure = 0.6f;

// Variant bits of the lit shader.
constexpr int kSun = 1, kShadows = 2, kFog = 4, kTextured = 8, kUnlit = 16, kSoftShadows = 32;
constexpr int kFullMesh = kSun | kShadows | kFog | kTextured | kSoftShadows;

// ---- shaders ----

const char* kMeshVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
layout(location = 4) in float aBone;
uniform mat4 uModel;
uniform mat4 uBones[16];      // a posed body's joints; 0 is the identity, which other meshes use
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform float uInflate;      // outline hull: push out along the normal, in world units
// What changes from draw to draw lives here, not in the surface shader: a software rasteriser
// keeps a copy of the surface shader's state for every change of its uniforms, and a frame
// draws hundreds of objects.
uniform vec4 uColor;
uniform float uGloss;
uniform vec4 uTexST;          // scale xy, offset zw
out vec3 vWorld;
out vec4 vNormal;             // xyz the normal, w the gloss
out vec4 vColor;
out vec2 vUV;
void main() {
    mat4 bone = uBones[int(aBone + 0.5)];
    vec4 world = uModel * (bone * vec4(aPos, 1.0));
    vec3 n = normalize(uNormalMat * (mat3(bone) * aNormal));
    world.xyz += n * uInflate;
    vWorld = world.xyz;
    vNormal = vec4(n, uGloss);
    vColor = uColor * aColor;
    vUV = aUV * uTexST.xy + uTexST.zw;
    gl_Position = uViewProj * world;
}
)";

// The lit surface shader. It is compiled in variants (the defines below) so that a pixel only
// pays for what the frame has: software rasterisers run both sides of a branch on a uniform.
//   SUN: a directional light; SHADOWS: its shadow map; FOG; TEXTURED: the material has a
//   picture (else the white texture is not sampled); UNLIT: flat colour (outline hulls).
const char* kMeshFS = R"(
in vec3 vWorld;
in vec4 vNormal;
in vec4 vColor;
in vec2 vUV;
uniform vec3 uEmission;
uniform float uExposure;
uniform sampler2D uTex;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uSunDir;         // towards the sun
uniform vec3 uSunColor;
uniform int uLightCount;
uniform vec4 uLightPos[8];    // xyz, range
uniform vec3 uLightColor[8];
uniform vec3 uCamPos;
uniform int uFogMode;         // 1 linear, 2 exp, 3 exp2
uniform vec3 uFogColor;
uniform vec3 uFogParams;      // density, start, end
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMat;
out vec4 fragColor;

#if SHADOWS
// SOFT: four filtered comparisons half a texel apart: each blends 2x2 texels, so together
// they soften the edge like nine single taps at less than half the cost. Else one filtered
// comparison, for the presets that keep their frame time.
float Shadow(vec3 world, vec3 n) {
    vec4 p = uShadowMat * vec4(world + n * 0.03, 1.0);
    vec3 s = p.xyz / p.w * 0.5 + 0.5;
    if (s.x < 0.0 || s.x > 1.0 || s.y < 0.0 || s.y > 1.0 || s.z > 1.0) return 1.0;
    float z = s.z - 0.002;
#if SOFT
    vec2 h = 0.5 / vec2(textureSize(uShadowMap, 0));
    float lit = texture(uShadowMap, vec3(s.xy + vec2(-h.x, -h.y), z)) + texture(uShadowMap, vec3(s.xy + vec2(h.x, -h.y), z)) +
                texture(uShadowMap, vec3(s.xy + vec2(-h.x, h.y), z)) + texture(uShadowMap, vec3(s.xy + vec2(h.x, h.y), z));
    return mix(0.2, 1.0, lit * 0.25);
#else
    return mix(0.2, 1.0, texture(uShadowMap, vec3(s.xy, z)));
#endif
}
#endif

void main() {
#if TEXTURED
    vec4 base = vColor * texture(uTex, vUV);
#else
    vec4 base = vColor;
#endif
#if UNLIT
    fragColor = base;
#else
    vec3 n = normalize(vNormal.xyz);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCamPos - vWorld);
    float gloss = vNormal.w;
    // Soft light: a sky-to-ground ambient, wrapped diffuse, a gentle highlight.
    vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 spec = vec3(0.0);
    float shininess = mix(8.0, 64.0, gloss);
#if SUN
    {
        float w = max((dot(n, uSunDir) + 0.4) / 1.4, 0.0);
#if SHADOWS
        float sh = Shadow(vWorld, n);
#else
        float sh = 1.0;
#endif
        light += uSunColor * w * sh;
        vec3 h = normalize(uSunDir + v);
        spec += uSunColor * pow(max(dot(n, h), 0.0), shininess) * gloss * 0.5 * sh;
    }
#endif
    for (int i = 0; i < uLightCount; ++i) {
        vec3 d = uLightPos[i].xyz - vWorld;
        float dist2 = dot(d, d);
        float range = max(uLightPos[i].w, 0.001);
        float fall = clamp(1.0 - dist2 / (range * range), 0.0, 1.0);
        fall *= fall;
        vec3 l = d * inversesqrt(max(dist2, 1e-8));
        float w = max((dot(n, l) + 0.5) / 1.5, 0.0);
        light += uLightColor[i] * w * fall;
        vec3 h = normalize(l + v);
        spec += uLightColor[i] * pow(max(dot(n, h), 0.0), shininess) * gloss * 0.4 * fall;
    }
    // Lit in linear light (colours are stored for the screen: squared is near enough), exposed,
    // then a filmic curve: lamps near a wall and sunlit cream roll off towards white instead of
    // clipping to it, shade stays shade and the colours keep their depth.
    vec3 c = (base.rgb * base.rgb * light + spec) * uExposure;
    c = clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
    c = sqrt(c) + uEmission;
#if FOG
    {
        float dist = length(uCamPos - vWorld);
        float f = 1.0;
        if (uFogMode == 1) f = clamp((uFogParams.z - dist) / max(uFogParams.z - uFogParams.y, 0.001), 0.0, 1.0);
        else if (uFogMode == 2) f = exp(-uFogParams.x * dist);
        else { float e = uFogParams.x * dist; f = exp(-e * e); }
        c = mix(uFogColor, c, f);
    }
#endif
    fragColor = vec4(c, base.a);
#endif
}
)";

std::string MeshSource(int bits) {
    std::string src = "#version 330 core\n";
    const std::pair<int, const char*> names[] = {
        {kSun, "SUN"}, {kShadows, "SHADOWS"}, {kFog, "FOG"}, {kTextured, "TEXTURED"}, {kUnlit, "UNLIT"}, {kSoftShadows, "SOFT"}};
    for (const auto& [bit, name] : names) src += std::string("#define ") + name + ((bits & bit) ? " 1\n" : " 0\n");
    return src + kMeshFS;
}

const char* kDepthFS = R"(#version 330 core
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* kSkyVS = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFS = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uRotation;     // radians about the vertical
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    float cr = cos(uRotation), sr = sin(uRotation);
    d = vec3(cr * d.x - sr * d.z, d.y, sr * d.x + cr * d.z);
    float t = d.y;
    vec3 c = t > 0.0 ? mix(uHorizon, uZenith, pow(t, 0.6)) : mix(uHorizon, uGround, pow(-t, 0.5));
    float s = max(dot(d, uSunDir), 0.0);
    c += uSunColor * (pow(s, 400.0) * 4.0 + pow(s, 8.0) * 0.25);
    fragColor = vec4(c, 1.0);
}
)";

// The interface and particles: one vertex layout and one program for the screen's overlay
// (pixel positions, z left at 0, mapped by a pixel-to-screen matrix), canvases placed in the
// world and particles (world positions through the camera).
const char* kOverlayVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
out float vMode;
void main() {
    vUV = aUV;
    vColor = aColor;
    vMode = aMode;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Mode 0: texture times colour; 1: a distance-field glyph (the field in alpha); 2: a soft
// round dot (particles without a picture).
const char* kOverlayFS = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
in float vMode;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    if (vMode > 1.5) {
        vec2 p = vUV * 2.0 - 1.0;
        float a = clamp(1.0 - dot(p, p), 0.0, 1.0);
        a *= a;  // a soft round edge that fades to nothing
        fragColor = vec4(vColor.rgb, vColor.a * a);
    } else if (vMode > 0.5) {
        float d = texture(uTex, vUV).a;
        float w = max(fwidth(d), 0.0001);
        float a = smoothstep(0.5 - w, 0.5 + w, d);
        fragColor = vec4(vColor.rgb, vColor.a * a);
    } else {
        fragColor = texture(uTex, vUV) * vColor;
    }
}
)";

GLuint Compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Detached, the shaders are freed now instead of living as long as the program: the driver
    // keeps each one's compiled form until then.
    glDetachShader(p, v);
    glDetachShader(p, f);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    uint64_t version = 0;
    std::vector<std::pair<GLsizei, GLsizei>> slots;  // first index, count
    Vector3 boundsMin{}, boundsMax{};                 // of the positions, in the mesh's space
};

// Whether a box in model space lies wholly outside one side of the clip volume. The outline
// hull grows a little past the box; `margin` (clip units of w) keeps it.
bool OutsideClip(const Matrix4x4& clipFromModel, Vector3 lo, Vector3 hi, float margin = 0) {
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const Vector4 c = clipFromModel * Vector4{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1};
        const float w = c.w * (1 + margin) + margin;
        outside[0] += c.x < -w;
        outside[1] += c.x > w;
        outside[2] += c.y < -w;
        outside[3] += c.y > w;
        outside[4] += c.z < -w;
        outside[5] += c.z > w;
    }
    for (int n : outside)
        if (n == 8) return true;
    return false;
}

struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
    std::shared_ptr<Texture2D> keep;  // holds the picture so its address is not reused
};

struct Draw {
    const Mesh* mesh = nullptr;
    Matrix4x4 model;
    Look look;
    const Material* material = nullptr;
    const MeshRenderer* renderer = nullptr;
    const Outline* outline = nullptr;
    float viewDepth = 0;
    bool transparent = false;
    bool castShadows = true;
    bool receivesShadows = true;  // this frame: lies where the sun's shadow map reaches
    int pose = -1;                // a posed body's bones, in the camera's poses
    const Mesh* shadowMesh = nullptr;  // what casts its shadow: our own model's far version
};

struct Particles {
    const ParticleSystem* effect = nullptr;
    Matrix4x4 pose;
};

struct OverlayVertex {
    float x, y, u, v, r, g, b, a, mode;
};

struct WorldUiVertex {
    float x, y, z, u, v, r, g, b, a, mode;
};

// A vertex array of interface vertices: position (`positionSize` floats), uv, colour, mode.
void MakeInterfaceArray(GLuint& vao, GLuint& vbo, GLint positionSize, GLsizei stride) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLint sizes[4] = {positionSize, 2, 4, 1};
    size_t offset = 0;
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
        offset += static_cast<size_t>(sizes[i]);
    }
}

Matrix4x4 Mul(const Matrix4x4& a, const Matrix4x4& b) { return a * b; }

// The 3x3 inverse transpose of a model matrix, column-major.
void NormalMatrix(const Matrix4x4& m, float out[9]) {
    const float a = m(0, 0), b = m(0, 1), c = m(0, 2);
    const float d = m(1, 0), e = m(1, 1), f = m(1, 2);
    const float g = m(2, 0), h = m(2, 1), i = m(2, 2);
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    float det = a * A + b * B + c * C;
    if (std::fabs(det) < 1e-12f) det = 1e-12f;
    const float s = 1.0f / det;
    // inverse = adjugate / det; inverse transpose = cofactor matrix / det. Column-major:
    // element (row r, col k) at [k * 3 + r].
    const float cof[3][3] = {{A, B, C}, {D, E, F}, {G, H, I}};  // cof[row][col]
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) out[k * 3 + r] = cof[r][k] * s;
}

Vector3 Linear(Color c) { return {c.r, c.g, c.b}; }

float Hash01(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return static_cast<float>(x & 0xffffff) / static_cast<float>(0x1000000);
}

}  // namespace

struct GlRenderer::Impl {
    GLuint depthProg = 0, skyProg = 0, overlayProg = 0;
    bool depthProgFailed = false;
    // The shadow map's program, linked when shadows are first drawn: the presets without them
    // never hold it. Should it fail, the picture goes on without shadows.
    bool EnsureDepthProgram() {
        if (depthProg || depthProgFailed) return depthProg != 0;
        std::string error;
        depthProg = Link(kMeshVS, kDepthFS, error);
        if (!depthProg) {
            depthProgFailed = true;
            Log::Error("renderer: the shadow map's shader failed, drawing without shadows: " + error);
        }
        return depthProg != 0;
    }
    // The lit shader's variants by their bits (kSun...), built when first needed.
    std::unordered_map<int, GLuint> meshVariants;
    // Uniform locations by program and name (the names are literals, so their addresses do).
    std::unordered_map<GLuint, std::unordered_map<const char*, GLint>> locations;
    // Which camera each variant last got its per-camera uniforms for.
    std::unordered_map<GLuint, uint32_t> variantCamera;
    uint32_t cameraSerial = 0;
    int cameraBits = 0;
    GLuint currentProgram = 0;
    Matrix4x4 cameraViewProj = Matrix4x4::identity(), cameraShadowMat = Matrix4x4::identity();

    GLint U(GLuint p, const char* name) {
        auto& names = locations[p];
        auto it = names.find(name);
        if (it == names.end()) it = names.emplace(name, glGetUniformLocation(p, name)).first;
        return it->second;
    }

    GLuint MeshVariant(int bits) {
        auto it = meshVariants.find(bits);
        if (it != meshVariants.end()) return it->second;
        std::string error;
        GLuint p = Link(kMeshVS, MeshSource(bits).c_str(), error);
        if (!p && bits != kFullMesh) {
            Log::Error("renderer: shader variant " + std::to_string(bits) + " failed, drawing with the full one: " + error);
            p = MeshVariant(kFullMesh);
        }
        meshVariants.emplace(bits, p);
        return p;
    }

    // Binds the variant and gives it this camera's uniforms once per camera.
    GLuint UseMesh(int bits) {
        const GLuint p = MeshVariant(bits);
        if (p != currentProgram) {
            glUseProgram(p);
            currentProgram = p;
        }
        uint32_t& seen = variantCamera[p];
        if (seen != cameraSerial) {
            seen = cameraSerial;
            glUniformMatrix4fv(U(p, "uViewProj"), 1, GL_FALSE, cameraViewProj.m);
            glUniform1f(U(p, "uInflate"), 0);
            glUniform1i(U(p, "uTex"), 0);
            glUniform1i(U(p, "uShadowMap"), 1);
            glUniformMatrix4fv(U(p, "uShadowMat"), 1, GL_FALSE, cameraShadowMat.m);
            SetRestBones(p);
            SetLightingUniforms(p);
        }
        return p;
    }
    GLuint worldUiVao = 0, worldUiVbo = 0;
    // The camera that drew to the screen last: world canvases are drawn through it.
    bool haveScreenView = false;
    Matrix4x4 screenViewProj = Matrix4x4::identity();
    GLint screenViewport[4] = {0, 0, 1, 1};
    GLuint skyVao = 0;
    GLuint overlayVao = 0, overlayVbo = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Texture2D*, GpuTexture> textures;
    std::map<const Renderer*, int> variants;  // the order renderers were first seen
    std::map<std::string, std::shared_ptr<Mesh>> models;
    std::map<std::string, std::shared_ptr<Mesh>> farModels;  // their far versions (null: none)
    // Our own models seen smaller than this (the radius of their bounds, in pixels) are drawn
    // from their far version: a crowd down the aisle and on the minimap has many triangles
    // that cover less than a pixel each, and a software rasteriser keeps every one for a frame.
    static constexpr float kFarModelPixels = 80;
    // Pictures that cameras draw into: a colour texture that interface images sample directly.
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int w = 0, h = 0;
    };
    std::unordered_map<const Texture2D*, Target> targets;

    Target& TargetFor(const Texture2D& t) {
        Target& g = targets[&t];
        const int w = std::max(1, t.width()), h = std::max(1, t.height());
        if (g.fbo && g.w == w && g.h == h) return g;
        if (!g.fbo) {
            glGenFramebuffers(1, &g.fbo);
            glGenTextures(1, &g.color);
            glGenRenderbuffers(1, &g.depth);
        }
        glBindTexture(GL_TEXTURE_2D, g.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.depth);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        g.w = w;
        g.h = h;
        return g;
    }
    std::shared_ptr<Texture2D> white = Texture2D::whiteTexture();

    int fbWidth = 1280, fbHeight = 720;
    // The 3D picture is drawn off screen at the preset's scale and samples, then copied up; at
    // the window's own size without anti-aliasing it goes straight to the window (sceneFbo 0),
    // which saves a full-screen copy each frame.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    bool sceneDirect = false;
    GLuint resolveFbo = 0, resolveColor = 0;
    int sceneW = 0, sceneH = 0, sceneSamples = -1;
    float renderScale = 1;
    int samples = 0;
    bool shadowsOn = true;
    float shadowDistance = 40;

    GLuint shadowFbo = 0, shadowTex = 0;
    // The map's size follows the preset's shadow distance: near shadows need fewer texels, and
    // a smaller map is drawn and kept for less. Fitted to a cabin, 512 texels are 2 cm each.
    int shadowSize = 0;
    int WantedShadowSize() const { return shadowDistance > 60 ? 2048 : shadowDistance > 30 ? 1024 : 512; }

    std::vector<SceneLight> contentLights;

    // This frame's lighting.
    const RenderSystem* scene = nullptr;
    FrameInfo frame;
    Vector3 sunDir{0.3f, 0.8f, 0.2f};
    Vector3 sunColor{};
    bool sunShadows = false;
    int lightCount = 0;
    float lightPos[kMaxLights * 4] = {};
    float lightColor[kMaxLights * 3] = {};
    Vector3 skyAmbient{}, groundAmbient{};
    int fogMode = 0;
    Vector3 fogColor{};
    Vector3 fogParams{};
    Vector3 zenith{}, horizon{}, ground{};
    float skyRotation = 0;

    CameraView view;
    bool inCamera = false;
    std::vector<Draw> draws;
    std::vector<BonePose> poses;  // this camera's posed bodies
    std::unordered_map<const Renderer*, Vector3> restScale;  // a posed body's scale when first seen
    BodyPoser poser;
    std::vector<Particles> particles;
    std::vector<WorldUiVertex> particleVertices;
    std::vector<OverlayVertex> overlay;
    RenderStats* stats = nullptr;

    GpuMesh& Upload(const Mesh& m) {
        GpuMesh& g = meshes[&m];
        if (g.vao && g.version == m.version()) return g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
        }
        std::vector<float> data;
        data.reserve(m.positions.size() * 13);
        for (size_t i = 0; i < m.positions.size(); ++i) {
            const Vector3 p = m.positions[i];
            const Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3::up();
            const Color c = i < m.colors.size() ? m.colors[i] : Color::white();
            const Vector2 uv = i < m.uvs.size() ? m.uvs[i] : Vector2{};
            const float bone = i < m.boneOf.size() && !m.bones.empty() ? static_cast<float>(m.boneOf[i]) : 0.0f;
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, uv.x, uv.y, bone});
        }
        std::vector<uint32_t> idx;
        g.slots.clear();
        for (const auto& s : m.submeshes) {
            g.slots.emplace_back(static_cast<GLsizei>(idx.size()), static_cast<GLsizei>(s.size()));
            idx.insert(idx.end(), s.begin(), s.end());
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        const GLsizei stride = 13 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(10 * sizeof(float)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12 * sizeof(float)));
        glBindVertexArray(0);
        g.boundsMin = m.boundsMin();
        g.boundsMax = m.boundsMax();
        if (!m.bones.empty()) {
            // A posed body reaches past where it stands at rest (a seated one's knees and feet).
            g.boundsMin -= Vector3{0.45f, 0.45f, 0.6f};
            g.boundsMax += Vector3{0.45f, 0.45f, 0.6f};
        }
        g.version = m.version();
        return g;
    }

    GLuint TextureOf(const std::shared_ptr<Texture2D>& t) {
        if (t) {
            auto target = targets.find(t.get());
            if (target != targets.end()) return target->second.color;
        }
        const std::shared_ptr<Texture2D>& tex = t && t->width() > 0 ? t : white;
        GpuTexture& g = textures[tex.get()];
        if (g.id && g.version == tex->version()) return g.id;
        if (!g.id) glGenTextures(1, &g.id);
        g.keep = tex;
        // Uploading binds the texture; put back what was bound, since a batch of quads may be
        // waiting to be drawn with it (the glyph atlas grows while quads of a sprite wait).
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, g.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     tex->pixels().data());
        const bool point = tex->filterMode == FilterMode::Point;
        const bool mips = tex->filterMode == FilterMode::Trilinear;
        if (mips) glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        point ? GL_NEAREST : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
        const GLint wrap = tex->wrapMode == TextureWrapMode::Clamp    ? GL_CLAMP_TO_EDGE
                           : tex->wrapMode == TextureWrapMode::Mirror ? GL_MIRRORED_REPEAT
                                                                      : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        g.version = tex->version();
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        return g.id;
    }

    void EnsureSceneTarget() {
        const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(fbWidth) * renderScale)));
        const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(fbHeight) * renderScale)));
        const bool direct = w == fbWidth && h == fbHeight && samples <= 0;
        if (w == sceneW && h == sceneH && samples == sceneSamples && direct == sceneDirect) return;
        if (sceneFbo) {
            glDeleteFramebuffers(1, &sceneFbo);
            glDeleteRenderbuffers(1, &sceneColor);
            glDeleteRenderbuffers(1, &sceneDepth);
            sceneFbo = sceneColor = sceneDepth = 0;
        }
        if (resolveFbo) {
            glDeleteFramebuffers(1, &resolveFbo);
            glDeleteRenderbuffers(1, &resolveColor);
            resolveFbo = 0;
        }
        sceneW = w;
        sceneH = h;
        sceneSamples = samples;
        sceneDirect = direct;
        if (direct) return;
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        const int s = std::min(samples, static_cast<int>(maxSamples));
        glGenFramebuffers(1, &sceneFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glGenRenderbuffers(1, &sceneColor);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
        glGenRenderbuffers(1, &sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        if (s > 0) {
            // A multisampled picture resolves at its own size before it is scaled to the window.
            glGenFramebuffers(1, &resolveFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
            glGenRenderbuffers(1, &resolveColor);
            glBindRenderbuffer(GL_RENDERBUFFER, resolveColor);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        sceneW = w;
        sceneH = h;
        sceneSamples = samples;
    }

    void EnsureShadowMap() {
        const int size = WantedShadowSize();
        if (shadowFbo && shadowSize == size) return;
        if (shadowFbo) {
            glDeleteFramebuffers(1, &shadowFbo);
            glDeleteTextures(1, &shadowTex);
        }
        shadowSize = size;
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void ReadLighting(const RenderSystem& rs, const FrameLighting& fl) {
        sunColor = {};
        sunShadows = false;
        lightCount = 0;
        bool haveSun = false;
        // A lamp, while there is room for one more.
        auto addLamp = [this](Vector3 p, float range, Color c) {
            if (lightCount >= kMaxLights) return;
            float* lp = &lightPos[lightCount * 4];
            lp[0] = p.x, lp[1] = p.y, lp[2] = p.z, lp[3] = range;
            float* lc = &lightColor[lightCount * 3];
            lc[0] = c.r, lc[1] = c.g, lc[2] = c.b;
            ++lightCount;
        };
        for (const Light* l : rs.lights()) {
            if (!l->isActiveAndEnabled() || l->intensity <= 0) continue;
            const Color c = l->color * l->intensity;
            if (l->type == LightType::Directional) {
                if (haveSun) {
                    sunColor += Linear(c);
                    continue;
                }
                haveSun = true;
                sunDir = (-l->transform().forward()).Normalized();
                sunColor = Linear(c);
                sunShadows = l->shadows != LightShadows::None;
            } else {
                addLamp(l->transform().position(), l->range, c);
            }
        }
        for (const SceneLight& l : contentLights) {
            const Color c = l.color * l.intensity;
            if (l.directional) {
                if (haveSun) continue;  // the scene's own sun wins
                haveSun = true;
                sunDir = -l.direction;
                sunColor = Linear(c);
                sunShadows = l.shadows && QualitySettings::GetQualityLevel() >= l.shadowsFromLevel;
            } else {
                addLamp(l.position, l.range, c);
            }
        }
        const Color amb = fl.ambientLight * fl.ambientIntensity;
        // The ambient colour lights what faces up; what faces down gets a warmer, dimmer bounce.
        skyAmbient = Linear(amb) * 1.25f;
        groundAmbient = Vector3{amb.r * 0.95f, amb.g * 0.88f, amb.b * 0.8f};
        fogMode = 0;
        if (fl.fog) {
            fogMode = fl.fogMode == FogMode::Linear ? 1 : fl.fogMode == FogMode::Exponential ? 2 : 3;
            fogColor = Linear(fl.fogColor);
            fogParams = {fl.fogDensity, fl.fogStartDistance, fl.fogEndDistance};
        }
        // The sky: tint and exposure; a dark tint makes a night sky.
        static const std::shared_ptr<Material> fallbackSky = RenderSettings::DefaultSky();
        const Material& sky = fl.sky ? *fl.sky : *fallbackSky;
        float exposure = sky.HasProperty("_Exposure") ? sky.GetFloat("_Exposure") : 1.0f;
        Color tint = sky.HasProperty("_Tint") ? sky.GetColor("_Tint") : Color{0.5f, 0.5f, 0.5f, 1};
        Color skyTint = sky.HasProperty("_SkyTint") ? sky.GetColor("_SkyTint") : Color{0.45f, 0.62f, 0.9f, 1};
        skyRotation = sky.GetFloat("_Rotation") * Mathf::Deg2Rad;
        const Vector3 t = Linear(tint) * 2.0f;  // grey 0.5 is neutral
        zenith = Vector3::Scale(Linear(skyTint), t) * exposure;
        horizon = Vector3::Scale(Vector3{0.86f, 0.9f, 0.95f}, t) * exposure;
        // Below the horizon: "_GroundColor" when the sky has one (a cabin in flight looks down on
        // the distant sea there), else a plain earthy grey.
        ground = Vector3::Scale(sky.HasProperty("_GroundColor") ? Linear(sky.GetColor("_GroundColor")) : Vector3{0.42f, 0.4f, 0.38f}, t) *
                 exposure;
    }

    // Bone 0, which every mesh without bones follows, is the identity.
    void SetRestBones(GLuint p) {
        const Matrix4x4 rest = Matrix4x4::identity();
        glUniformMatrix4fv(U(p, "uBones"), 1, GL_FALSE, rest.m);
    }
    void SetBones(GLuint p, const Draw& d) {
        if (d.pose < 0) return;
        glUniformMatrix4fv(U(p, "uBones"), Mesh::kMaxBones, GL_FALSE, poses[static_cast<size_t>(d.pose)][0].m);
    }

    void SetLightingUniforms(GLuint p) {
        glUniform1f(U(p, "uExposure"), kExposure);
        glUniform3f(U(p, "uSkyAmbient"), skyAmbient.x, skyAmbient.y, skyAmbient.z);
        glUniform3f(U(p, "uGroundAmbient"), groundAmbient.x, groundAmbient.y, groundAmbient.z);
        glUniform3f(U(p, "uSunDir"), sunDir.x, sunDir.y, sunDir.z);
        glUniform3f(U(p, "uSunColor"), sunColor.x, sunColor.y, sunColor.z);
        glUniform1i(U(p, "uLightCount"), lightCount);
        if (lightCount > 0) {
            glUniform4fv(U(p, "uLightPos"), lightCount, lightPos);
            glUniform3fv(U(p, "uLightColor"), lightCount, lightColor);
        }
        glUniform3f(U(p, "uCamPos"), view.position.x, view.position.y, view.position.z);
        glUniform1i(U(p, "uFogMode"), fogMode);
        glUniform3f(U(p, "uFogColor"), fogColor.x, fogColor.y, fogColor.z);
        glUniform3f(U(p, "uFogParams"), fogParams.x, fogParams.y, fogParams.z);
    }

    // Draws one mesh. The outline and depth passes bring their bound program `p`; the lit pass
    // picks the variant each material slot needs.
    void Submit(GLuint p, const Draw& d, bool outlinePass) {
        GpuMesh& g = Upload(*d.mesh);
        float nm[9];
        NormalMatrix(d.model, nm);
        GLuint placed = 0;  // the program that has this mesh's matrices
        glBindVertexArray(g.vao);
        if (outlinePass) {
            // One colour or depth alone: the slots lie one after another, drawn in one go.
            GLsizei count = 0;
            for (const auto& slot : g.slots) count += slot.second;
            if (count == 0 || g.slots.empty()) return;
            glUniformMatrix4fv(U(p, "uModel"), 1, GL_FALSE, d.model.m);
            glUniformMatrix3fv(U(p, "uNormalMat"), 1, GL_FALSE, nm);
            SetBones(p, d);
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<size_t>(g.slots[0].first) * sizeof(uint32_t)));
            if (stats) ++stats->meshDraws;
            return;
        }
        for (size_t s = 0; s < g.slots.size(); ++s) {
            if (g.slots[s].second == 0) continue;
            GLuint q = p;
            if (!outlinePass) {
                const Material* m = d.material;
                if (d.renderer && !d.renderer->sharedMaterials.empty())
                    m = d.renderer->sharedMaterials[std::min(s, d.renderer->sharedMaterials.size() - 1)].get();
                Color c = s == 0 ? d.look.color
                          : s - 1 < d.look.slotColors.size() ? d.look.slotColors[s - 1]
                                                             : Color::white();  // later slots keep their vertex colours
                Color e = d.look.emission;
                std::shared_ptr<Texture2D> tex;
                Vector4 st{1, 1, 0, 0};
                if (m) {
                    c = m->HasProperty("_Color") ? m->color() : c;
                    e = m->emissionColor();
                    tex = m->mainTexture();
                    const Vector2 sc = m->mainTextureScale(), of = m->mainTextureOffset();
                    st = {sc.x, sc.y, of.x, of.y};
                }
                const bool textured = tex && (tex->width() > 0 || targets.count(tex.get()) > 0);
                q = UseMesh((d.receivesShadows ? cameraBits : cameraBits & ~(kShadows | kSoftShadows)) | (textured ? kTextured : 0));
                glUniform4f(U(q, "uColor"), c.r, c.g, c.b, c.a);
                glUniform3f(U(q, "uEmission"), e.r, e.g, e.b);
                glUniform1f(U(q, "uGloss"), d.look.gloss);
                if (textured) {
                    glUniform4f(U(q, "uTexST"), st.x, st.y, st.z, st.w);
                    glActiveTexture(GL_TEXTURE0);
                    glBindTexture(GL_TEXTURE_2D, TextureOf(tex));
                }
            }
            if (q != placed) {
                placed = q;
                glUniformMatrix4fv(U(q, "uModel"), 1, GL_FALSE, d.model.m);
                glUniformMatrix3fv(U(q, "uNormalMat"), 1, GL_FALSE, nm);
                SetBones(q, d);
            }
            glDrawElements(GL_TRIANGLES, g.slots[s].second, GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<size_t>(g.slots[s].first) * sizeof(uint32_t)));

            if (stats) ++stats->meshDraws;
        }
    }

    // How large a draw's bounds look from this camera: their radius in the camera's pixels.
    float SeenPixels(const Draw& d) {
        const GpuMesh& g = Upload(*d.mesh);
        const Matrix4x4& m = d.model;
        const float scale = std::sqrt(std::max({m(0, 0) * m(0, 0) + m(1, 0) * m(1, 0) + m(2, 0) * m(2, 0),
                                                m(0, 1) * m(0, 1) + m(1, 1) * m(1, 1) + m(2, 1) * m(2, 1),
                                                m(0, 2) * m(0, 2) + m(1, 2) * m(1, 2) + m(2, 2) * m(2, 2)}));
        const float radius = (g.boundsMax - g.boundsMin).Magnitude() * 0.5f * scale;
        const bool orthographic = std::fabs(view.projection(3, 3) - 1) < 1e-4f;
        const float perUnit = view.projection(1, 1) * view.pixelRect.height * 0.5f;
        return radius * perUnit / (orthographic ? 1.0f : std::max(d.viewDepth, 0.01f));
    }

    bool InView(const Draw& d, const Matrix4x4& viewProj) {
        const GpuMesh& g = Upload(*d.mesh);
        return !OutsideClip(viewProj * d.model, g.boundsMin, g.boundsMax, d.outline ? 0.05f : 0.0f);
    }

    // A draw's bounds in the world, from its mesh's bounds.
    void WorldBounds(const Draw& d, Vector3& lo, Vector3& hi) {
        const GpuMesh& g = Upload(*d.mesh);
        lo = Vector3{1e30f, 1e30f, 1e30f};
        hi = Vector3{-1e30f, -1e30f, -1e30f};
        for (int i = 0; i < 8; ++i) {
            const Vector3 c = d.model.MultiplyPoint(
                {i & 1 ? g.boundsMax.x : g.boundsMin.x, i & 2 ? g.boundsMax.y : g.boundsMin.y, i & 4 ? g.boundsMax.z : g.boundsMin.z});
            lo = Vector3::Min(lo, c);
            hi = Vector3::Max(hi, c);
        }
    }

    // The sun's light-space box, fitted to what casts shadows within the shadow distance of the
    // camera and rounded out to half metres, so it holds still while things move inside it (a
    // box that follows each step makes the shadow edges crawl). A cabin then fills the map at
    // about a centimetre a texel, where a box round the camera spent most of it on empty air.
    // The box reaches well past the casters away from the sun, so the floor under them receives.
    Matrix4x4 ShadowMatrix() {
        const float reach = std::min(shadowDistance, 20.0f);
        const Vector3 eyeLo = view.position - Vector3{reach, reach, reach}, eyeHi = view.position + Vector3{reach, reach, reach};
        Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        for (const Draw& d : draws) {
            if (!d.castShadows || d.transparent) continue;
            Vector3 a, b;
            WorldBounds(d, a, b);
            a = Vector3::Max(a, eyeLo);
            b = Vector3::Min(b, eyeHi);
            if (a.x > b.x || a.y > b.y || a.z > b.z) continue;
            lo = Vector3::Min(lo, a);
            hi = Vector3::Max(hi, b);
        }
        if (lo.x > hi.x) {
            lo = eyeLo;
            hi = eyeHi;
        }
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::floor(lo[k] * 2) * 0.5f;
            hi[k] = std::ceil(hi[k] * 2) * 0.5f;
        }
        const Vector3 center = (lo + hi) * 0.5f;
        const float radius = (hi - lo).Magnitude() * 0.5f + 1;
        const Matrix4x4 lookAt = Matrix4x4::LookAt(center + sunDir * radius, center,
                                                   std::fabs(sunDir.y) > 0.95f ? Vector3::forward() : Vector3::up());
        Vector3 vlo{1e30f, 1e30f, 1e30f}, vhi{-1e30f, -1e30f, -1e30f};
        for (int i = 0; i < 8; ++i) {
            const Vector3 c = lookAt.MultiplyPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
            vlo = Vector3::Min(vlo, c);
            vhi = Vector3::Max(vhi, c);
        }
        // View space looks down -z: the nearest caster is at -vhi.z.
        const Matrix4x4 ortho = Matrix4x4::Ortho(vlo.x, vhi.x, vlo.y, vhi.y, std::max(0.01f, -vhi.z - 0.5f), -vlo.z + 20);
        return ortho * lookAt;
    }

    // Particles as soft camera-facing sprites in the world: behind what stands in front of
    // them, blended over what is behind. Each particle is worked out afresh from its number and
    // the effect's time (birth, start point and way out hashed from the number), so an effect
    // needs no per-particle state and looks the same in every frame and on every machine.
    void DrawParticleQuads(const Matrix4x4& viewProj) {
        if (particles.empty()) return;
        // The camera's right and up from the view matrix rows.
        const Vector3 right{view.view(0, 0), view.view(0, 1), view.view(0, 2)};
        const Vector3 up{view.view(1, 0), view.view(1, 1), view.view(1, 2)};
        std::vector<WorldUiVertex>& v = particleVertices;
        v.clear();
        for (const Particles& ps : particles) {
            const ParticleSystem& e = *ps.effect;
            const float life = std::max(e.startLifetime, 0.01f);
            const float rate = std::max(e.emissionRate, 0.0f);
            if (rate <= 0) continue;
            const float now = e.time();
            const float emitUntil = e.isEmitting() ? now : std::min(now, e.loop ? now : e.duration);
            const int first = static_cast<int>(std::max(0.0f, (now - life) * rate));
            const int last = std::min(static_cast<int>(emitUntil * rate), first + std::max(e.maxParticles, 0));
            const uint32_t seed = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ps.effect) >> 4);
            const Vector3 gravity{0, -9.81f * e.gravityModifier, 0};
            const float spread = std::tan(std::clamp(e.shapeAngle, 0.0f, 89.0f) * Mathf::Deg2Rad);
            for (int i = first; i <= last; ++i) {
                const float born = static_cast<float>(i) / rate;
                const float age = now - born;
                if (age < 0 || age > life) continue;
                const uint32_t k = seed * 2654435761U + static_cast<uint32_t>(i) * 40503U;
                const float h0 = Hash01(k), h1 = Hash01(k + 1), h2 = Hash01(k + 2), h3 = Hash01(k + 3);
                Vector3 start{}, dir{0, 1, 0};
                const float a = h0 * 2 * Mathf::PI;
                if (e.shape == ParticleSystemShape::Sphere) {
                    // An even spread over the sphere: height uniform, angle uniform.
                    const float y = h1 * 2 - 1, ring = std::sqrt(std::max(0.0f, 1 - y * y));
                    dir = {std::cos(a) * ring, y, std::sin(a) * ring};
                    start = dir * (e.shapeRadius * h2);
                } else if (e.shape == ParticleSystemShape::Box) {
                    start = Vector3{h1 * 2 - 1, 0, h2 * 2 - 1} * e.shapeRadius;
                } else {
                    const float r = std::sqrt(h1);
                    start = Vector3{std::cos(a) * r, 0, std::sin(a) * r} * e.shapeRadius;
                    dir = Vector3{std::cos(a) * r * spread, 1, std::sin(a) * r * spread}.Normalized();
                }
                const float speed = e.startSpeed * (0.75f + 0.5f * h3);
                const Vector3 p = ps.pose.MultiplyPoint(start) + ps.pose.MultiplyVector(dir).Normalized() * (speed * age) +
                                  gravity * (0.5f * age * age);
                const float t = age / life;
                // Grow in quickly, then towards the end size; fade in and out over the life.
                const float grow = std::min(1.0f, t * 8.0f);
                const float size = e.startSize * (0.8f + 0.4f * h2) * grow * (1 + (e.endSize - 1) * t) * 0.5f;
                const float alpha = std::min(1.0f, t * 10.0f) * (1 - t * t);
                const Color c = e.startColor;
                const Vector3 corners[4] = {p - right * size - up * size, p + right * size - up * size,
                                            p + right * size + up * size, p - right * size + up * size};
                const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int o : {0, 1, 2, 0, 2, 3})
                    v.push_back({corners[o].x, corners[o].y, corners[o].z, uvs[o][0], uvs[o][1], c.r, c.g, c.b,
                                 c.a * alpha, 2});
            }
        }
        if (v.empty()) return;
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(overlayProg);
        currentProgram = overlayProg;
        glUniformMatrix4fv(U(overlayProg, "uViewProj"), 1, GL_FALSE, viewProj.m);
        glUniform1i(U(overlayProg, "uTex"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureOf(nullptr));
        glBindVertexArray(worldUiVao);
        glBindBuffer(GL_ARRAY_BUFFER, worldUiVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(WorldUiVertex)), v.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
    }

    void RenderCamera() {
        currentProgram = 0;  // the overlay and other passes bind their own programs in between
        const Camera* cam = view.camera;
        // A camera with a target texture draws into it at the texture's own size.
        const Target* target = view.target ? &TargetFor(*view.target) : nullptr;
        const GLuint destination = target ? target->fbo : sceneFbo;
        const float sx = target ? 1.0f : static_cast<float>(sceneW) / static_cast<float>(std::max(frame.screenWidth, 1));
        const float sy = target ? 1.0f : static_cast<float>(sceneH) / static_cast<float>(std::max(frame.screenHeight, 1));
        const Rect pr = view.pixelRect;
        const GLint vx = static_cast<GLint>(pr.x * sx), vy = static_cast<GLint>(pr.y * sy);
        const GLsizei vw = static_cast<GLsizei>(pr.width * sx), vh = static_cast<GLsizei>(pr.height * sy);
        const Matrix4x4 viewProj = Mul(view.projection, view.view);

        // Shadows from the sun, into their own map, before the camera's picture.
        const bool shadows = shadowsOn && sunShadows && dot(sunColor) > 0 && EnsureDepthProgram();
        Matrix4x4 shadowMat = Matrix4x4::identity();
        if (shadows) {
            EnsureShadowMap();
            shadowMat = ShadowMatrix();
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            glViewport(0, 0, shadowSize, shadowSize);
            glClear(GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glUseProgram(depthProg);
            currentProgram = depthProg;
            glUniformMatrix4fv(U(depthProg, "uViewProj"), 1, GL_FALSE, shadowMat.m);
            glUniform1f(U(depthProg, "uInflate"), 0);
            SetRestBones(depthProg);
            for (const Draw& d : draws) {
                if (!d.castShadows || d.transparent || !InView(d, shadowMat)) continue;
                // A shadow shows an outline, not the eyes and buttons: our own models cast from
                // their far versions, which a software rasteriser bins at half the triangles.
                if (d.shadowMesh && d.shadowMesh != d.mesh) {
                    Draw coarse = d;
                    coarse.mesh = d.shadowMesh;
                    Submit(depthProg, coarse, true);
                } else {
                    Submit(depthProg, d, true);
                }
            }
        }

        glBindFramebuffer(GL_FRAMEBUFFER, destination);
        glViewport(vx, vy, vw, vh);
        if (!target) {
            haveScreenView = true;
            screenViewProj = viewProj;
            screenViewport[0] = vx, screenViewport[1] = vy, screenViewport[2] = vw, screenViewport[3] = vh;
        }
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
        const CameraClearFlags clear = cam ? cam->clearFlags : CameraClearFlags::Skybox;
        if (clear == CameraClearFlags::SolidColor) {
            const Color bg = cam->backgroundColor;
            glClearColor(bg.r, bg.g, bg.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (clear == CameraClearFlags::Skybox) {
            glClear(GL_DEPTH_BUFFER_BIT);  // the sky is drawn after the opaque meshes, where they left room
        } else if (clear == CameraClearFlags::Depth) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // This camera's variant bits; each variant gets the camera's uniforms when first used.
        ++cameraSerial;
        cameraViewProj = viewProj;
        cameraShadowMat = shadowMat;
        cameraBits = (dot(sunColor) > 0 ? kSun : 0) | (shadows ? kShadows : 0) | (fogMode > 0 ? kFog : 0) |
                     (shadows && shadowDistance > 30 ? kSoftShadows : 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadows ? shadowTex : TextureOf(nullptr));
        glActiveTexture(GL_TEXTURE0);

        // Opaque front to back, then the outlines, then see-through things back to front.
        // What lies outside the camera's view is left out before the driver sees it: each
        // draw costs a software rasteriser its state and vertices even when nothing of it shows.
        std::vector<const Draw*> opaque, clear2, outlined;
        for (Draw& d : draws) {
            if (!InView(d, viewProj)) continue;
            // Only what lies inside the sun's box looks its shadow up: the sea, the clouds and
            // the sky's things far outside skip the lookups.
            d.receivesShadows = shadows && (!d.renderer || d.renderer->receiveShadows) && InView(d, shadowMat);
            (d.transparent ? clear2 : opaque).push_back(&d);
            if (d.outline && d.outline->isActiveAndEnabled() && d.outline->OutlineWidth > 0) outlined.push_back(&d);
        }
        // Front to back within a render queue; a later queue (a material's, or a look's: the sea and
        // the clouds far below) waits for the nearer things, whatever its centre's depth, so the
        // cabin hides most of its pixels before they are shaded.
        auto queue = [](const Draw* d) { return d->material && d->material->renderQueue >= 0 ? d->material->renderQueue : d->look.queue; };
        std::sort(opaque.begin(), opaque.end(), [&](const Draw* a, const Draw* b) {
            return queue(a) != queue(b) ? queue(a) < queue(b) : a->viewDepth < b->viewDepth;
        });
        std::sort(clear2.begin(), clear2.end(), [](const Draw* a, const Draw* b) { return a->viewDepth > b->viewDepth; });
        glDisable(GL_BLEND);
        for (const Draw* d : opaque) Submit(0, *d, false);

        // The sky fills what the opaque meshes left uncovered (depth still at the far plane).
        if (clear == CameraClearFlags::Skybox) {
            glDepthFunc(GL_LEQUAL);
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            glUseProgram(skyProg);
            currentProgram = skyProg;
            const Matrix4x4 inv = viewProj.Inverse();
            glUniformMatrix4fv(U(skyProg, "uInvViewProj"), 1, GL_FALSE, inv.m);
            glUniform3f(U(skyProg, "uZenith"), zenith.x, zenith.y, zenith.z);
            glUniform3f(U(skyProg, "uHorizon"), horizon.x, horizon.y, horizon.z);
            glUniform3f(U(skyProg, "uGround"), ground.x, ground.y, ground.z);
            glUniform3f(U(skyProg, "uSunDir"), sunDir.x, sunDir.y, sunDir.z);
            glUniform3f(U(skyProg, "uSunColor"), sunColor.x, sunColor.y, sunColor.z);
            glUniform1f(U(skyProg, "uRotation"), skyRotation);
            glBindVertexArray(skyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glDepthMask(GL_TRUE);
            glEnable(GL_CULL_FACE);
        }

        // The aimed object's highlight: its back faces pushed out and drawn flat behind it.
        glCullFace(GL_FRONT);
        for (const Draw* outlinedDraw : outlined) {
            const Draw& d = *outlinedDraw;
            const Color c = d.outline->OutlineColor;
            // Pixels to world units at the object's distance.
            const float fovScale = view.projection(1, 1) > 0 ? 2.0f / (view.projection(1, 1) * static_cast<float>(vh)) : 0.002f;
            const GLuint unlit = UseMesh(kUnlit);
            glUniform1f(U(unlit, "uInflate"), d.outline->OutlineWidth * std::max(d.viewDepth, 0.2f) * fovScale);
            glUniform4f(U(unlit, "uColor"), c.r, c.g, c.b, c.a);
            Submit(unlit, d, true);
        }
        glCullFace(GL_BACK);

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Draw* d : clear2) Submit(0, *d, false);
        glDepthMask(GL_TRUE);
        DrawParticleQuads(viewProj);
        glDisable(GL_BLEND);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    }

    static float dot(Vector3 v) { return Vector3::Dot(v, v); }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) { impl_->stats = &stats_; }

GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(std::string& error) {
    Impl& s = *impl_;
    // The lit shader's full source must compile here, or the context cannot draw the cabin at
    // all. It is compiled, not linked: a linked program no frame draws with leaves the driver's
    // copies of it behind. The variants are linked when a frame first needs them.
    for (GLenum type : {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER}) {
        const std::string source = type == GL_VERTEX_SHADER ? std::string(kMeshVS) : MeshSource(kFullMesh);
        const GLuint shader = Compile(type, source.c_str(), error);
        if (!shader) return false;
        glDeleteShader(shader);
    }
    s.skyProg = Link(kSkyVS, kSkyFS, error);
    if (!s.skyProg) return false;
    s.overlayProg = Link(kOverlayVS, kOverlayFS, error);
    if (!s.overlayProg) return false;
    // Both vertex kinds feed the one interface layout: a screen vertex leaves z to its default 0.
    MakeInterfaceArray(s.worldUiVao, s.worldUiVbo, 3, sizeof(WorldUiVertex));
    MakeInterfaceArray(s.overlayVao, s.overlayVbo, 2, sizeof(OverlayVertex));
    glGenVertexArrays(1, &s.skyVao);
    glBindVertexArray(0);
    // Our meshes keep cross(b - a, c - a) along the outward normal; the world is left-handed
    // and the view flips z, so those triangles wind clockwise on screen.
    glFrontFace(GL_CW);
    return true;
}

void GlRenderer::SetSceneLights(std::vector<SceneLight> lights) { impl_->contentLights = std::move(lights); }

void GlRenderer::SetFramebufferSize(int width, int height) {
    impl_->fbWidth = std::max(1, width);
    impl_->fbHeight = std::max(1, height);
}

void GlRenderer::BeginFrame(const FrameInfo& frame, const RenderSystem& scene) {
    Impl& s = *impl_;
    stats_ = {};
    s.frame = frame;
    s.haveScreenView = false;
    if (s.frame.screenWidth <= 0) s.frame.screenWidth = s.fbWidth;
    if (s.frame.screenHeight <= 0) s.frame.screenHeight = s.fbHeight;
    s.scene = &scene;
    if (frame.frame % 600 == 0) s.poser.Forget(frame.time);
    const QualityPreset& q = QualitySettings::current();
    s.renderScale = std::clamp(q.renderScale, 0.25f, 2.0f);
    s.samples = q.antiAliasing;
    s.shadowsOn = q.shadows;
    s.shadowDistance = q.shadowDistance;
    s.EnsureSceneTarget();
    s.ReadLighting(scene, frame.lighting);
    glBindFramebuffer(GL_FRAMEBUFFER, s.sceneFbo);
    glViewport(0, 0, s.sceneW, s.sceneH);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::BeginCamera(const CameraView& view) {
    impl_->view = view;
    impl_->inCamera = true;
    impl_->draws.clear();
    impl_->poses.clear();
    impl_->particles.clear();
}

void GlRenderer::DrawMesh(const MeshDraw& d) {
    Impl& s = *impl_;
    Draw draw;
    draw.mesh = d.meshAsset ? d.meshAsset : Mesh::Primitive(d.mesh).get();
    draw.model = d.model;
    draw.material = d.material;
    bool ownModel = false;
    draw.renderer = dynamic_cast<const MeshRenderer*>(d.renderer);
    draw.outline = d.outline;
    if (d.renderer) {
        draw.castShadows = d.renderer->castShadows;
        auto [it, fresh] = s.variants.try_emplace(d.renderer, static_cast<int>(s.variants.size()));
        const GameObject& go = d.renderer->gameObject();
        const Transform* parent = go.transform().parent();
        draw.look = LookForObject(go.name(), parent ? parent->gameObject().name() : std::string(), it->second);
        // A primitive stand-in with neither mesh nor material: our own model, when there is one,
        // and the look's say on shadows (the cabin's shell lets the light in).
        if (!d.meshAsset && !d.material) draw.castShadows = draw.castShadows && draw.look.castShadows;
        if (!d.meshAsset && !d.material && !draw.look.model.empty()) {
            auto [m, first] = s.models.try_emplace(draw.look.model);
            if (first) m->second = AssetLibrary::Get().Find<Mesh>(draw.look.model);
            if (m->second) draw.mesh = m->second.get();
            ownModel = m->second != nullptr;
        }
    }
    // A posed body is made in metres: drawn where its object stands, turned as it turns, at
    // its own size whatever the object's collider is stretched to. A change of scale after it
    // was first seen (a nod squashing the body) still shows.
    if (!draw.mesh->bones.empty() && d.renderer) {
        Vector3 len{};
        for (int k = 0; k < 3; ++k)
            len[k] = std::sqrt(draw.model(0, k) * draw.model(0, k) + draw.model(1, k) * draw.model(1, k) +
                               draw.model(2, k) * draw.model(2, k));
        const Vector3 rest = s.restScale.try_emplace(d.renderer, len).first->second;
        for (int k = 0; k < 3; ++k)
            if (len[k] > 1e-6f && rest[k] > 1e-6f)
                for (int r = 0; r < 3; ++r) draw.model(r, k) *= 1.0f / rest[k];
        s.poses.emplace_back();
        if (s.poser.Pose(*draw.mesh, draw.look.model, d.renderer->gameObject(), s.frame.time, s.poses.back()))
            draw.pose = static_cast<int>(s.poses.size()) - 1;
        else
            s.poses.pop_back();
    }
    Color c = draw.look.color;
    if (d.material && d.material->HasProperty("_Color")) c = d.material->color();
    draw.transparent = c.a < 0.99f || (d.material && d.material->renderQueue >= 3000);
    const Vector3 center = d.model.MultiplyPoint(Vector3::zero());
    draw.viewDepth = -s.view.view.MultiplyPoint(center).z;
    if (ownModel) {
        auto [far, first] = s.farModels.try_emplace(draw.look.model);
        if (first) far->second = FindFarModel(draw.look.model);
        draw.shadowMesh = far->second ? far->second.get() : draw.mesh;
        if (far->second && s.SeenPixels(draw) < Impl::kFarModelPixels) draw.mesh = far->second.get();
    }
    s.draws.push_back(draw);
}

void GlRenderer::DrawSprite(const SpriteDraw&) {}

void GlRenderer::DrawParticles(const ParticleSystem& effect, const Matrix4x4& pose) {
    impl_->particles.push_back({&effect, pose});
}

void GlRenderer::EndCamera() {
    Impl& s = *impl_;
    if (!s.inCamera) return;
    s.inCamera = false;
    s.RenderCamera();
}

namespace {

// Adds a quad given its four corners (top-left, top-right, bottom-right, bottom-left).
void PushQuad(std::vector<OverlayVertex>& out, const Vector2 p[4], const Vector2 uv[4], Color c, float mode) {
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int o : order) out.push_back({p[o].x, p[o].y, uv[o].x, uv[o].y, c.r, c.g, c.b, c.a, mode});
}

Vector2 Xf(const Matrix4x4& m, float x, float y) {
    Vector3 r = m.MultiplyPoint(Vector3{x, y, 0});
    return {r.x, r.y};
}

// Overlay rectangles are y-down; texture v runs up: the top edge of a rect samples uv.yMax.
void PushRect(std::vector<OverlayVertex>& out, const Matrix4x4& m, Rect r, Rect uv, Color c, float mode = 0) {
    const Vector2 p[4] = {Xf(m, r.x, r.y), Xf(m, r.xMax(), r.y), Xf(m, r.xMax(), r.yMax()), Xf(m, r.x, r.yMax())};
    const Vector2 t[4] = {{uv.x, uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.y}, {uv.x, uv.y}};
    PushQuad(out, p, t, c, mode);
}

// A radial fill as a fan of thin triangles from the centre (Radial360) or a corner/edge.
void PushRadial(std::vector<OverlayVertex>& out, const OverlayCommand& cmd, Rect r, Rect uv) {
    const float span = cmd.fill == OverlayFill::Radial90 ? 90.0f : cmd.fill == OverlayFill::Radial180 ? 180.0f : 360.0f;
    Vector2 centre{0.5f, 0.5f};
    float start = 90;  // degrees, y up in unit space: 90 is the top
    if (cmd.fill == OverlayFill::Radial90) {
        static const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // bottom-left, top-left, ...
        centre = corners[std::clamp(cmd.fillOrigin, 0, 3)];
        start = 90.0f - 90.0f * static_cast<float>(std::clamp(cmd.fillOrigin, 0, 3));
    } else if (cmd.fill == OverlayFill::Radial180) {
        static const Vector2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        centre = edges[std::clamp(cmd.fillOrigin, 0, 3)];
        start = 180.0f - 90.0f * static_cast<float>(std::clamp(cmd.fillOrigin, 0, 3));
    } else {
        static const float origins[4] = {270, 180, 90, 0};  // bottom, right, top, left
        start = origins[std::clamp(cmd.fillOrigin, 0, 3)];
    }
    const float sweep = span * std::clamp(cmd.fillAmount, 0.0f, 1.0f) * (cmd.fillClockwise ? -1.0f : 1.0f);
    const int steps = std::max(2, static_cast<int>(std::fabs(sweep) / 6));
    auto unitPoint = [&](float deg) {
        const float a = deg * Mathf::Deg2Rad;
        // Far enough to leave the unit square, then clamped onto it.
        Vector2 d{std::cos(a), std::sin(a)};
        float t = 4;
        Vector2 p = centre + d * t;
        p.x = std::clamp(p.x, 0.0f, 1.0f);
        p.y = std::clamp(p.y, 0.0f, 1.0f);
        // Clamp along the ray instead of per axis, so the edge lands where the ray leaves.
        float best = t;
        if (d.x > 1e-5f) best = std::min(best, (1 - centre.x) / d.x);
        if (d.x < -1e-5f) best = std::min(best, -centre.x / d.x);
        if (d.y > 1e-5f) best = std::min(best, (1 - centre.y) / d.y);
        if (d.y < -1e-5f) best = std::min(best, -centre.y / d.y);
        return centre + d * best;
    };
    auto toScreen = [&](Vector2 u, Vector2& pos, Vector2& tc) {
        pos = Xf(cmd.transform, r.x + u.x * r.width, r.yMax() - u.y * r.height);
        tc = {uv.x + u.x * uv.width, uv.y + u.y * uv.height};
    };
    Vector2 cp, ct;
    toScreen(centre, cp, ct);
    for (int i = 0; i < steps; ++i) {
        Vector2 a = unitPoint(start + sweep * static_cast<float>(i) / static_cast<float>(steps));
        Vector2 b = unitPoint(start + sweep * static_cast<float>(i + 1) / static_cast<float>(steps));
        Vector2 ap, at, bp, bt;
        toScreen(a, ap, at);
        toScreen(b, bp, bt);
        out.push_back({cp.x, cp.y, ct.x, ct.y, cmd.color.r, cmd.color.g, cmd.color.b, cmd.color.a, 0});
        out.push_back({ap.x, ap.y, at.x, at.y, cmd.color.r, cmd.color.g, cmd.color.b, cmd.color.a, 0});
        out.push_back({bp.x, bp.y, bt.x, bt.y, cmd.color.r, cmd.color.g, cmd.color.b, cmd.color.a, 0});
    }
}

// Nine pieces: corners keep their pixel size, edges and centre stretch.
void PushSliced(std::vector<OverlayVertex>& out, const OverlayCommand& cmd, Rect r, Rect uv, const Sprite& sp) {
    const float tw = sp.texture ? static_cast<float>(sp.texture->width()) : 1;
    const float th = sp.texture ? static_cast<float>(sp.texture->height()) : 1;
    const float L = sp.border.x, B = sp.border.y, R = sp.border.z, T = sp.border.w;
    // Borders shrink together when the rect is smaller than they are.
    const float fx = std::min(1.0f, r.width / std::max(L + R, 0.001f));
    const float fy = std::min(1.0f, r.height / std::max(B + T, 0.001f));
    const float xs[4] = {r.x, r.x + L * fx, r.xMax() - R * fx, r.xMax()};
    const float ys[4] = {r.y, r.y + T * fy, r.yMax() - B * fy, r.yMax()};  // top to bottom
    const float us[4] = {uv.x, uv.x + L / tw, uv.xMax() - R / tw, uv.xMax()};
    const float vs[4] = {uv.yMax(), uv.yMax() - T / th, uv.y + B / th, uv.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            const Vector2 p[4] = {Xf(cmd.transform, xs[i], ys[j]), Xf(cmd.transform, xs[i + 1], ys[j]),
                                  Xf(cmd.transform, xs[i + 1], ys[j + 1]), Xf(cmd.transform, xs[i], ys[j + 1])};
            const Vector2 t[4] = {{us[i], vs[j]}, {us[i + 1], vs[j]}, {us[i + 1], vs[j + 1]}, {us[i], vs[j + 1]}};
            PushQuad(out, p, t, cmd.color, 0);
        }
}

// The triangles of one overlay command, in overlay pixels (y down).
void EmitCommand(const OverlayCommand& cmd, std::vector<OverlayVertex>& out) {
    if (cmd.kind == OverlayKind::Text) {
        if (!cmd.glyphs.empty() && cmd.glyphAtlas) {
            for (const OverlayGlyph& g : cmd.glyphs) PushRect(out, cmd.transform, g.rect, g.uv, cmd.color, 1);
        } else if (!cmd.text.empty()) {
            // No laid out glyphs (no font): a soft block per word keeps the layout readable.
            const float h = std::min(cmd.fontSize, cmd.rect.height);
            const float charW = cmd.fontSize * 0.5f;
            float total = 0;
            for (char ch : cmd.text) total += (ch == ' ') ? charW : charW;
            total = std::min(total, cmd.rect.width);
            float x = cmd.rect.x;
            const int col = static_cast<int>(cmd.alignment) % 3;
            if (col == 1) x += (cmd.rect.width - total) * 0.5f;
            if (col == 2) x += cmd.rect.width - total;
            const int row = static_cast<int>(cmd.alignment) / 3;
            float y = cmd.rect.y;
            if (row == 1) y += (cmd.rect.height - h) * 0.5f;
            if (row == 2) y += cmd.rect.height - h;
            Color c = cmd.color;
            c.a *= 0.8f;
            float wordStart = x;
            float cursor = x;
            auto word = [&](float end) {
                if (end > wordStart) PushRect(out, cmd.transform, {wordStart, y + h * 0.2f, end - wordStart, h * 0.6f}, {0, 0, 1, 1}, c);
            };
            for (char ch : cmd.text) {
                if (cursor + charW > x + total + 0.5f) break;
                if (ch == ' ') {
                    word(cursor);
                    wordStart = cursor + charW;
                }
                cursor += charW;
            }
            word(cursor);
        }
    } else {
        Rect r = cmd.rect;
        Rect uv = cmd.uv;
        if (cmd.preserveAspect && cmd.sprite && cmd.sprite->rect.height > 0 && r.height > 0) {
            const float aspect = cmd.sprite->rect.width / cmd.sprite->rect.height;
            if (r.width / r.height > aspect) {
                const float w = r.height * aspect;
                r.x += (r.width - w) * 0.5f;
                r.width = w;
            } else {
                const float h = r.width / aspect;
                r.y += (r.height - h) * 0.5f;
                r.height = h;
            }
        }
        const float amount = std::clamp(cmd.fillAmount, 0.0f, 1.0f);
        if (cmd.fill == OverlayFill::Horizontal) {
            const float w = r.width * amount, uw = uv.width * amount;
            if (cmd.fillOrigin == 1) {
                r.x += r.width - w;
                uv.x += uv.width - uw;
            }
            r.width = w;
            uv.width = uw;
            PushRect(out, cmd.transform, r, uv, cmd.color);
        } else if (cmd.fill == OverlayFill::Vertical) {
            const float h = r.height * amount, uh = uv.height * amount;
            if (cmd.fillOrigin == 1) {
                uv.y += uv.height - uh;  // from the top: keep the top of the picture
            } else {
                r.y += r.height - h;     // from the bottom: the rect's lower part (y down)
            }
            r.height = h;
            uv.height = uh;
            PushRect(out, cmd.transform, r, uv, cmd.color);
        } else if (cmd.fill != OverlayFill::None) {
            PushRadial(out, cmd, r, uv);
        } else if (cmd.imageType == OverlayImageType::Sliced && cmd.sprite &&
                   (cmd.sprite->border.x + cmd.sprite->border.y + cmd.sprite->border.z + cmd.sprite->border.w) > 0) {
            PushSliced(out, cmd, r, uv, *cmd.sprite);
        } else {
            PushRect(out, cmd.transform, r, uv, cmd.color);
        }
    }
}

}  // namespace

void GlRenderer::DrawOverlay(const OverlayDrawList& list) {
    Impl& s = *impl_;
    // Canvases placed in the world are part of the 3D picture: drawn into it through the screen
    // camera, behind whatever stands in front of them.
    std::unordered_map<const Component*, const Canvas*> rootOf;
    auto worldRoot = [&](const Component* source) -> const Canvas* {
        if (!source) return nullptr;
        auto [it, fresh] = rootOf.try_emplace(source, nullptr);
        if (fresh)
            for (const Transform* t = &source->transform(); t; t = t->parent())
                if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) {
                    const Canvas* root = c->rootCanvas();
                    if (root->renderMode == RenderMode::WorldSpace) it->second = root;
                    break;
                }
        return it->second;
    };
    if (s.haveScreenView) {
        std::vector<OverlayVertex> flat;
        std::vector<WorldUiVertex> world;
        bool begun = false;
        const float screenH = static_cast<float>(std::max(s.frame.screenHeight, 1));
        for (const OverlayCommand& cmd : list.commands) {
            const Canvas* root = worldRoot(cmd.source);
            if (!root || cmd.color.a <= 0.001f) continue;
            const RectTransform* rt = root->GetComponent<RectTransform>();
            if (!rt) continue;
            if (!begun) {
                begun = true;
                glBindFramebuffer(GL_FRAMEBUFFER, s.sceneFbo);
                glViewport(s.screenViewport[0], s.screenViewport[1], s.screenViewport[2], s.screenViewport[3]);
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GL_LEQUAL);
                glDepthMask(GL_FALSE);
                glDisable(GL_CULL_FACE);
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glUseProgram(s.overlayProg);
                glUniformMatrix4fv(s.U(s.overlayProg, "uViewProj"), 1, GL_FALSE, s.screenViewProj.m);
                glUniform1i(s.U(s.overlayProg, "uTex"), 0);
                glBindVertexArray(s.worldUiVao);
                glBindBuffer(GL_ARRAY_BUFFER, s.worldUiVbo);
                glActiveTexture(GL_TEXTURE0);
            }
            flat.clear();
            EmitCommand(cmd, flat);
            if (flat.empty()) continue;
            // Overlay pixels back to the canvas's own units, then into the world.
            const RectTransform::Mapping m = rt->ScreenMapping();
            const Matrix4x4 toWorld = root->transform().localToWorldMatrix();
            world.clear();
            for (const OverlayVertex& v : flat) {
                const float lx = m.scale.x != 0 ? (v.x - m.offset.x) / m.scale.x : 0;
                const float ly = m.scale.y != 0 ? ((screenH - v.y) - m.offset.y) / m.scale.y : 0;
                const Vector3 p = toWorld.MultiplyPoint({lx, ly, 0});
                world.push_back({p.x, p.y, p.z, v.u, v.v, v.r, v.g, v.b, v.a, v.mode});
            }
            glBindTexture(GL_TEXTURE_2D, s.TextureOf(cmd.kind == OverlayKind::Text ? cmd.glyphAtlas : cmd.texture));
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(world.size() * sizeof(WorldUiVertex)), world.data(),
                         GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(world.size()));
        }
        if (begun) {
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
    }
    // The 3D picture first, scaled up to the window (unless it was drawn there).
    if (!s.sceneDirect) {
        GLuint src = s.sceneFbo;
        if (s.resolveFbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, s.sceneFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.resolveFbo);
            glBlitFramebuffer(0, 0, s.sceneW, s.sceneH, 0, 0, s.sceneW, s.sceneH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            src = s.resolveFbo;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, s.sceneW, s.sceneH, 0, 0, s.fbWidth, s.fbHeight, GL_COLOR_BUFFER_BIT,
                          s.sceneW == s.fbWidth && s.sceneH == s.fbHeight ? GL_NEAREST : GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, s.fbWidth, s.fbHeight);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(s.overlayProg);
    // Pixels (y down) to the screen's -1..1.
    Matrix4x4 pixels = Matrix4x4::identity();
    pixels(0, 0) = 2.0f / static_cast<float>(s.fbWidth);
    pixels(0, 3) = -1;
    pixels(1, 1) = -2.0f / static_cast<float>(s.fbHeight);
    pixels(1, 3) = 1;
    glUniformMatrix4fv(s.U(s.overlayProg, "uViewProj"), 1, GL_FALSE, pixels.m);
    glUniform1i(s.U(s.overlayProg, "uTex"), 0);
    glBindVertexArray(s.overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.overlayVbo);
    glActiveTexture(GL_TEXTURE0);

    // Overlay pixels are the screen's; scale when the drawable differs (a resize mid-frame).
    const float kx = static_cast<float>(s.fbWidth) / static_cast<float>(std::max(s.frame.screenWidth, 1));
    const float ky = static_cast<float>(s.fbHeight) / static_cast<float>(std::max(s.frame.screenHeight, 1));
    const Matrix4x4 fit = Matrix4x4::Scale({kx, ky, 1});

    GLuint boundTex = 0;
    bool clipping = false;
    Rect clipRect{};
    auto flush = [&] {
        if (s.overlay.empty()) return;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.overlay.size() * sizeof(OverlayVertex)),
                     s.overlay.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(s.overlay.size()));
        s.overlay.clear();
    };
    for (const OverlayCommand& c0 : list.commands) {
        if (worldRoot(c0.source)) continue;  // drawn in the world above
        OverlayCommand cmd = c0;
        cmd.transform = fit * c0.transform;
        if (cmd.color.a <= 0.001f) continue;
        // State changes flush the batch.
        std::shared_ptr<Texture2D> tex = cmd.kind == OverlayKind::Text ? cmd.glyphAtlas : cmd.texture;
        const GLuint id = s.TextureOf(tex);
        const bool wantClip = cmd.clip;
        if (id != boundTex || wantClip != clipping || (wantClip && !(cmd.clipRect == clipRect))) {
            flush();
            glBindTexture(GL_TEXTURE_2D, id);
            boundTex = id;
            clipping = wantClip;
            clipRect = cmd.clipRect;
            if (clipping) {
                glEnable(GL_SCISSOR_TEST);
                const int x = static_cast<int>(clipRect.x * kx);
                const int y = static_cast<int>(static_cast<float>(s.fbHeight) - clipRect.yMax() * ky);
                glScissor(x, y, static_cast<int>(clipRect.width * kx), static_cast<int>(clipRect.height * ky));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
        }
        EmitCommand(cmd, s.overlay);
        ++stats_.overlayQuads;
    }
    flush();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

void GlRenderer::EndFrame() {
    glBindVertexArray(0);
    glUseProgram(0);
}

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgb, int& width, int& height) const {
    width = impl_->fbWidth;
    height = impl_->fbHeight;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL rows run from the bottom; pictures from the top.
    rgb.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgb[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(height - 1 - y) * row], row);
    return true;
}

}  // namespace desktop
