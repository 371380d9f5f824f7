#pragma once
// Small plain vectors for world, screen and UI positions and for integer grid coordinates. No
// behaviour beyond equality; geometry helpers live with the code that needs them.

namespace engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    friend bool operator==(const Vector2&, const Vector2&) = default;
};

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend bool operator==(const Vector3&, const Vector3&) = default;
};

struct Vector2Int {
    int x = 0;
    int y = 0;

    friend bool operator==(const Vector2Int&, const Vector2Int&) = default;
};

struct Vector3Int {
    int x = 0;
    int y = 0;
    int z = 0;

    friend bool operator==(const Vector3Int&, const Vector3Int&) = default;
};

}  // namespace engine
