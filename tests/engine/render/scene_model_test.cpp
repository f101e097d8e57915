// Materials, renderers, particle effects, lights and the sky, the outline highlighter, haptics,
// quality presets and what the render system hands a backend.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/haptics.h"
#include "engine/render/light.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality_settings.h"
#include "engine/render/register_types.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

// Most tests here build a small World in code, drive it and read the results back through the same
// components. Where a component acts on its fields as it wakes, the AddComponent call and the
// field writes sit between BeginBatch and EndBatch, so that waking waits for the values. Time
// moves through RunFor or Step, which lets particle counts and render passes be checked exactly.
// QualitySettings is static and is reset at both ends of its test, while render settings and the
// haptics record belong to a World. The render system is observed through a RecordingBackend that
// keeps the passes it was given.
TEST(Material, InstancesAreCopiesAndSharedStaysShared) {
    World w;
    auto shared = std::make_shared<Material>("Seat");
    shared->SetColor(Color::blue());
    auto* a = w.CreateGameObject("A")->AddComponent<MeshRenderer>();
    auto* b = w.CreateGameObject("B")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    // A now lists the same material twice. Slot 0 is the one material() takes over below, and slot
    // 1 is left for materials() to copy later.
    a->sharedMaterials.push_back(shared);  // a second slot on A

    std::shared_ptr<Material> own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name(), "Seat (Instance)");
    EXPECT_EQ(own->color(), Color::blue());  // copied, not reset
    // Writes to a property other than the one copied above. If the copy shared its property
    // storage with the original, the shared emission would turn red instead of staying black.
    own->SetColor("_EmissionColor", Color::red());
    EXPECT_EQ(shared->emissionColor(), Color::black());
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_EQ(a->material(), own);  // copied once

    // materials() copies the slots not yet owned, and only those.
    auto all = a->materials();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], own);
    EXPECT_NE(all[1], shared);
    // A second call has to hand back the same copy. A fresh one on each call would drop changes
    // made through the earlier pointer.
    EXPECT_EQ(a->materials()[1], all[1]);

    // A renderer with no material gets one to colour.
    auto* c = w.CreateGameObject("C")->AddComponent<MeshRenderer>();
    ASSERT_NE(c->material(), nullptr);
    EXPECT_EQ(c->material()->color(), Color::white());
}

TEST(Material, PropertiesKeywordsAndReading) {
    Material m("Water");
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_FALSE(m.HasProperty("_Exposure"));
    // Reading an absent float gives 0 and an absent colour gives clear, with no error, so
    // HasProperty is the way to tell a missing property from a stored zero.
    EXPECT_EQ(m.GetFloat("_Exposure"), 0.0f);
    EXPECT_EQ(m.GetColor("_Missing"), Color::clear());
    EXPECT_EQ(m.mainTextureScale(), Vector2(1, 1));
    m.SetMainTextureOffset({0.25f, 0});
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vector2(0.25f, 0));
    // The version is taken just before the keyword changes. The check asks only that it grows, not
    // by how much, so a reader can compare versions to notice a change.
    uint64_t v = m.version();
    m.EnableKeyword("_EMISSION");
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_GT(m.version(), v);
    m.DisableKeyword("_EMISSION");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));

    std::string err;
    Material r;
    // Colours may be written in two forms: a hex string, or an array of numbers. The array here
    // has three entries, and the result still equals Color::green(), alpha included.
    ASSERT_TRUE(r.Read(Json::parse(R"({"shader":"Unlit","color":"#FF0000","floats":{"_Glossiness":0.2},
                                        "keywords":["_EMISSION"],"emissionColor":[0,1,0]})"),
                       err))
        << err;
    EXPECT_EQ(r.shader, "Unlit");
    EXPECT_EQ(r.color(), Color::red());
    EXPECT_EQ(r.emissionColor(), Color::green());
    EXPECT_FLOAT_EQ(r.GetFloat("_Glossiness"), 0.2f);
    EXPECT_TRUE(r.IsKeywordEnabled("_EMISSION"));
    // One value of the wrong type fails the read, and the message names the property at fault.
    EXPECT_FALSE(r.Read(Json::parse(R"({"floats":{"_A":"x"}})"), err));
    EXPECT_EQ(err, "_A: expected a number");
    // This is valid JSON, but an array is not a material description.
    EXPECT_FALSE(r.Read(Json::parse("[1]"), err));
}

TEST(RenderSettings, DefaultSkyAndSceneLightingInEachWorld) {
    World w;
    // The reference stays in use for the rest of the test, so later checks through it see what
    // SceneLighting writes into this world's settings.
    RenderSettings& settings = RenderSettings::Of(w);
    ASSERT_NE(settings.skybox, nullptr);
    EXPECT_FLOAT_EQ(settings.skybox->GetFloat("_Exposure"), 1.0f);
    EXPECT_TRUE(settings.skybox->HasProperty("_Rotation"));
    settings.skybox = nullptr;
    // Sky() returns a material even while the skybox pointer is null, so its callers need no null
    // check.
    EXPECT_FLOAT_EQ(settings.Sky().GetFloat("_Exposure"), 1.0f);  // a fresh sky

    auto night = std::make_shared<Material>("Night", "Skybox/Procedural");
    auto* sl = w.CreateGameObject("Env")->AddComponent<SceneLighting>();
    (void)sl;  // woke with its defaults already
    GameObject* go = w.CreateGameObject("Env2");
    // Waking is what carries the component's fields into the world's settings. Without the batch
    // this one would wake inside AddComponent, before its fog, ambient light and sky were set.
    w.BeginBatch();
    auto* lit = go->AddComponent<SceneLighting>();
    lit->ambientLight = {0.1f, 0.1f, 0.2f, 1};
    lit->skybox = night;
    lit->fog = true;
    w.EndBatch();
    EXPECT_EQ(settings.ambientLight, (Color{0.1f, 0.1f, 0.2f, 1}));
    EXPECT_EQ(settings.skybox, night);
    EXPECT_TRUE(settings.fog);

    World other;  // a second world lights its own scene from the defaults
    // Constructing the second world made it the current one, so Current() now reads the settings
    // of that world and not those of w.
    EXPECT_FALSE(RenderSettings::Current().fog);
    EXPECT_NE(RenderSettings::Of(other).skybox, night);
    EXPECT_TRUE(RenderSettings::Of(w).fog);
}

TEST(ParticleSystem, PlayStopAndLifetimes) {
    World w;
    GameObject* go = w.CreateGameObject("Rain");
    w.BeginBatch();
    auto* ps = go->AddComponent<ParticleSystem>();
    // This has to be set before the component wakes, hence the batch; otherwise the system would
    // already be playing at the first check.
    ps->playOnAwake = false;
    ps->emissionRate = 10;
    ps->startLifetime = 1;
    w.EndBatch();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());

    ps->Play();
    // Ten particles a second for 0.5 s gives 5. With a lifetime of 1 s none of them has died yet,
    // so the count is exact.
    w.RunFor(0.5, 0.05f);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Stop();  // emission ends; the particles live out their second
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());
    EXPECT_FALSE(ps->isStopped());
    // The youngest particle was born no later than 0.5 s and lives 1 s, so it is gone by 1.5 s.
    // This run ends at 1.6 s.
    w.RunFor(1.1, 0.05f);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_TRUE(ps->isStopped());

    ps->Play();
    ps->Play();  // already playing: no restart
    // The count covers the whole test: one Play at the start and one here. The repeated call adds
    // nothing.
    EXPECT_EQ(ps->playCount(), 2);
    // Stop() above let living particles finish, but deactivating the object removes them at once.
    go->SetActive(false);  // switching off stops and clears
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleSystem, OneShotEffectFinishesAndDestroysItsObject) {
    World w;
    GameObject* go = w.CreateGameObject("Build");
    w.BeginBatch();
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->duration = 1;
    ps->startLifetime = 0.5f;
    ps->stopAction = ParticleSystemStopAction::Destroy;
    w.EndBatch();
    EXPECT_TRUE(ps->isPlaying());  // playOnAwake
    // The Ref turns false when the object is destroyed, so it can still be asked afterwards, when
    // go and ps must no longer be used.
    Ref<GameObject> ref = go;
    // Emission ends at 1.0 s, and a particle born just before that lives until about 1.5 s. At 1.2
    // s the system is therefore between the two ends.
    w.RunFor(1.2, 0.1f);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ps->isPlaying());   // emission over, particles still alive
    EXPECT_FALSE(ps->isEmitting());
    // This reaches 1.6 s, past the last particle's death. The stop action waits for that moment,
    // not for the end of emission.
    w.RunFor(0.4, 0.1f);
    EXPECT_FALSE(ref);
}

TEST(ParticleSystem, PlayAndStopByNameReachChildren) {
    // The calls below find their methods by name, so the render types are registered first.
    RegisterRenderTypes();
    World w;
    GameObject* root = w.CreateGameObject("Fx");
    GameObject* child = w.CreateGameObject("Sparks", &root->transform());
    w.BeginBatch();
    auto* a = root->AddComponent<ParticleSystem>();
    auto* b = child->AddComponent<ParticleSystem>();
    a->playOnAwake = b->playOnAwake = false;
    w.EndBatch();
    EXPECT_TRUE(CallMethod(*root, "Play").called());
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    EXPECT_TRUE(CallMethod(*root, "Stop").called());
    EXPECT_FALSE(b->isPlaying());
}

TEST(Quality, ClampsUnknownLevelsAndTellsTheListener) {
    // Presets and level are not tied to a World. The test starts from the built-in set and
    // restores it at the end, after replacing it with a single preset.
    QualitySettings::Reset();
    LogCapture log;
    std::vector<int> seen;
    QualitySettings::SetListener([&](int i) { seen.push_back(i); });
    EXPECT_EQ(QualitySettings::count(), 6);
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(QualitySettings::current().name, "Very Low");
    // Six presets make 0 to 5 the valid range, so 9 becomes 5 and, further down, -1 becomes 0.
    QualitySettings::SetQualityLevel(9);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Quality level 9 does not exist; using 5"));
    QualitySettings::SetQualityLevel(-1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    // The listener hears the level actually chosen, not the one asked for: 5 for the request of 9,
    // and 0 for -1.
    EXPECT_EQ(seen, (std::vector<int>{0, 5, 0}));
    QualitySettings::SetPresets({{"Only"}});
    EXPECT_EQ(QualitySettings::names(), std::vector<std::string>{"Only"});
    QualitySettings::Reset();
}

TEST(Haptics, RecordsPresetsInOrderUnlessSwitchedOff) {
    World w;
    std::vector<HapticPreset> device;
    Haptics::SetBackend([&](HapticPreset p) { device.push_back(p); });
    Haptics::Play(HapticPreset::Selection);
    Haptics::Play(HapticPreset::HeavyImpact);
    Haptics::SetEnabled(false);
    // While switched off, a preset is neither recorded nor passed to the backend, so both lists
    // stay at two entries.
    Haptics::Play(HapticPreset::Failure);
    EXPECT_EQ(Haptics::played(), (std::vector<HapticPreset>{HapticPreset::Selection, HapticPreset::HeavyImpact}));
    EXPECT_EQ(device, Haptics::played());
    EXPECT_EQ(EnumName(HapticPreset::SoftImpact), "SoftImpact");
    {
        World next;  // a world of its own starts with an empty record, switched on
        EXPECT_TRUE(Haptics::played().empty());
        EXPECT_TRUE(Haptics::enabled());
    }
    Haptics::Reset();
    EXPECT_TRUE(Haptics::played().empty());
}

TEST(RenderSystem, BackendSeesEnabledThingsPerCameraByDepth) {
    World w;
    auto backend = std::make_shared<RecordingBackend>();
    w.System<RenderSystem>().SetBackend(backend);
    auto* front = w.CreateGameObject("Front")->AddComponent<Camera>();
    auto* back = w.CreateGameObject("Back")->AddComponent<Camera>();
    // The lower depth is drawn first. This camera was created second, so passes in creation order
    // would fail the check below.
    back->depth = -1;
    GameObject* cube = w.CreateGameObject("Cube");
    cube->transform().SetPosition({1, 2, 3});
    auto* mr = cube->AddComponent<MeshRenderer>();
    mr->mesh = PrimitiveType::Capsule;
    cube->AddComponent<Outline>()->SetHighlighted(false);
    auto* hidden = w.CreateGameObject("Hidden")->AddComponent<MeshRenderer>();
    hidden->SetEnabled(false);
    auto* lamp = w.CreateGameObject("Lamp")->AddComponent<Light>();
    w.Step();
    ASSERT_EQ(backend->passes.size(), 2u);
    EXPECT_EQ(backend->passes[0].view.camera, back);
    EXPECT_EQ(backend->passes[1].view.camera, front);
    ASSERT_EQ(backend->passes[1].meshes.size(), 1u);
    const MeshDraw& d = backend->passes[1].meshes[0];
    EXPECT_EQ(d.mesh, PrimitiveType::Capsule);
    EXPECT_EQ(d.model.GetPosition(), (Vector3{1, 2, 3}));
    // An outline that is not highlighted still travels with the draw, and the backend reads its
    // state from there.
    ASSERT_NE(d.outline, nullptr);
    EXPECT_FALSE(d.outline->highlighted());
    // Two cameras give two passes but only one frame, so begin and end are counted once per step.
    EXPECT_EQ(backend->framesBegun, 1);
    EXPECT_EQ(backend->framesEnded, 1);
    // Switching a light off takes it out of what the backend reads.
    EXPECT_EQ(w.System<RenderSystem>().lights().size(), 1u);
    // The list is right immediately after the switch, with no further Step.
    lamp->SetEnabled(false);
    EXPECT_TRUE(w.System<RenderSystem>().lights().empty());
    // The outline highlighter stays known while switched off (its overlay still shows).
    EXPECT_EQ(w.System<RenderSystem>().outlines().size(), 1u);
}

TEST(Registry, RenderTypesByName) {
    RegisterRenderTypes();
    World w;
    GameObject* go = w.CreateGameObject("L");
    Component* c = go->AddComponentByName("Light");
    ASSERT_NE(dynamic_cast<Light*>(c), nullptr);
    std::string err;
    // SetField turns plain values into the field's type: an enum from its name here, and a number
    // for the intensity below.
    ASSERT_TRUE(SetField(*c, "type", "Directional", err)) << err;
    ASSERT_TRUE(SetField(*c, "intensity", 0.8, err)) << err;
    EXPECT_EQ(static_cast<Light*>(c)->type, LightType::Directional);
    for (const char* n : {"Camera", "VirtualCamera", "CameraBrain", "MeshRenderer", "SpriteRenderer", "ParticleSystem",
                          "Outline", "SceneLighting"})
        EXPECT_NE(TypeRegistry::Get().Find(n), nullptr) << n;
    Component* o = go->AddComponentByName("Outline");
    // An integer is accepted for a field that is read back as a float.
    ASSERT_TRUE(SetField(*o, "OverlayStrength", 1, err)) << err;
    EXPECT_FLOAT_EQ(static_cast<Outline*>(o)->OverlayStrength, 1.0f);
}

}  // namespace
