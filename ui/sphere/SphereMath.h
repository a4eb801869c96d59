#pragma once

/** Euclidean length of the 3-vector v. */
float lengthOf (const float v[3]);

/** out = a x b; out must not alias a or b. */
void cross (const float a[3], const float b[3], float out[3]);

/** Scales v to the given length; a vector shorter than 1e-5 is left as it is. */
void scaleTo (float v[3], float length);

/** Turns v in place by angle (radians, right-handed) about axis, keeping its length.
    A vector shorter than 1e-5 or an angle smaller than 1e-5 in magnitude leaves v as it is. */
void rotateVectorAboutAxis (float v[3], const float axis[3], float angle);

/** Writes the inverse of the 4 x 4 matrix in to out (either storage order).
    A determinant of exactly 0 leaves out untouched. */
void invertMatrix4x4 (float out[16], const float in[16]);
