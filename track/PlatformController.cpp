#include "track/PlatformController.h"

void PlatformController::HandlePlatform(float obstacleFrequency, float coinFrequency, float magnetFrequency,
                                        float obstacleZScale) {
    lastRequest = {obstacleFrequency, coinFrequency, magnetFrequency, obstacleZScale, true};
}
