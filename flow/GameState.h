/*
 * The states of a run and its ball, and the item kinds.
 */
#pragma once

/* GameManager starts at GameOver, so its first change, to Prepare, is announced. */
enum class GameState : int { Prepare = 0, Playing = 1, Pause = 2, Revive = 3, GameOver = 4, PassLevel = 5 };

enum class PlayerState : int { Prepare = 0, Living = 1, Die = 2 };

enum class ItemType : int { COIN = 0, MAGNET = 1 };

const char* GameStateName(GameState state);
const char* PlayerStateName(PlayerState state);
