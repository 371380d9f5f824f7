#pragma once
// Copies of a vector with one component replaced.

#include "engine/core/Vector.hpp"

class Vector3Extensions {
public:
    static engine::Vector3 WithX(engine::Vector3 vector, float x) { return {x, vector.y, vector.z}; }
    static engine::Vector3 WithY(engine::Vector3 vector, float y) { return {vector.x, y, vector.z}; }
    static engine::Vector3 WithZ(engine::Vector3 vector, float z) { return {vector.x, vector.y, z}; }
};
