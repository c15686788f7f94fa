#pragma once

#include "PassiveBlock.h"

// Passive voice block with input ports 0..8 and one output.
class VoiceBlockM5 : public PassiveBlock<9> {};
