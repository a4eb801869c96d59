#pragma once

/** Turns v in place by angle (radians, right-handed) about axis, keeping its length.
    A vector shorter than 1e-5 or an angle smaller than 1e-5 in magnitude leaves v as it is. */
void rotateVectorAboutAxis (float v[3], const float axis[3], float angle);

/** Writes the inverse of the 4 x 4 matrix in to out (either storage order).
    A determinant of exactly 0 leaves out untouched. */
void invertMatrix4x4 (float out[16], const float in[16]);
