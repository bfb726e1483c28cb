#pragma once

#include "framework/draw/color.h"

// One live particle of a KCParticleSystem; it lives in a block of the system's ParticlePool.
struct Particle {
    double x = 0;  // screen pixels
    double y = 0;
    float age = 0;  // seconds
    Color color{0, 0, 0, 0};
    float scale = 0;
    int keyIndex = 0;  // the colour key the last search stopped at; ages only grow, so the search resumes there
    float birthScale = 0;
    float deathScale = 0;
    float life = 0;  // seconds
    double directionX = 0;  // unit vector of the particle's own motion
    double directionY = 0;
    float speed = 0;  // pixels per second at birth
    float speedFadeLeft = 0;  // seconds until the own speed has faded out
};
