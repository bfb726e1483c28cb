#pragma once

#include <cstdint>
#include <string_view>

// One colour of a particle at an age given as a fraction of its life.
struct ParticleColorKey {
    float age = 0;
    int red = 255;
    int green = 255;
    int blue = 255;
    int alpha = 255;
};

// What an emitter makes: filled in code by the effect functions and copied whole by the system that uses it.
struct ParticleDesc {
    static constexpr int kMaxColorKeys = 8;

    enum SpawnShape : int { kSpawnPoint = 0, kSpawnRect = 1, kSpawnHalfDisc = 2 };
    enum RandomFlags : std::uint8_t {
        kRandomBirthScale = 1,
        kRandomDeathScale = 2,
        kRandomSpeed = 4,
        kRandomLife = 8,
    };

    // Copies the texture id, cut to what the field holds; always terminated.
    void SetImage(std::string_view id);
    // The texture id; never reads past the field, terminated or not.
    std::string_view GetImage() const;

    char text[256] = {};  // a free-text label; the particle system never reads it
    char image[128] = {};  // texture id in the texture registry
    int colorKeyCount = 0;  // 0 (opaque white throughout), or 2 to 8
    ParticleColorKey colorKeys[kMaxColorKeys];
    float emissionRate = 0;  // particles per second
    float speed = 0;  // pixels per second
    float birthScale = 0;
    float deathScale = 0;
    float life = 0;  // seconds
    int spawnShape = kSpawnPoint;
    float width = 0;  // the rectangle's size
    float height = 0;
    float radius = 0;  // the half disc's radius
    float emitterX = 0;  // screen pixels
    float emitterY = 0;
    double driftX = 0;  // pixels per second, added to every particle's motion
    double driftY = 0;
    float direction = 0;  // degrees: 0 down the screen, 90 to the left, 180 up
    float spread = 0;  // degrees around the direction
    float speedFadeTime = 0;  // seconds until a particle's own speed has faded to nothing
    float randomFactor = 0;  // relative variation of the randomised values
    std::uint8_t randomFlags = 0;  // RandomFlags
};
