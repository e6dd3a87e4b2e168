/*
 * Each hook only logs its own name and keeps no state, so the log alone gives the order in which
 * they ran.
 */
#include "game/engagement/Testing.h"

void Testing::Awake() {
    lr::Log::info("---- Testing Awake");
}
void Testing::Start() {
    lr::Log::info("---- Testing Start");
}
void Testing::OnEnable() {
    lr::Log::info("---- Testing OnEnable");
}
void Testing::OnDisable() {
    lr::Log::info("---- Testing OnDisable");
}
void Testing::OnDestroy() {
    lr::Log::info("---- Testing OnDestroy");
}
void Testing::OnApplicationQuit() {
    lr::Log::info("---- Testing OnApplicationQuit");
}
