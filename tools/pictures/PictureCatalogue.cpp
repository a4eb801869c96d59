/*
 * Each group appends its own pictures in turn, so this call order fixes the manifest order.
 */
#include "PictureCatalogue.h"

Catalogue makeCatalogue()
{
    Catalogue catalogue;
    addButtonPictures (catalogue);
    addControlPictures (catalogue);
    addIllustrationPictures (catalogue);
    addSpherePictures (catalogue);
    return catalogue;
}
