#include "engine/player/AudioPlayer.h"

void AudioPlayer::exportFile (int, bool)
{
}
