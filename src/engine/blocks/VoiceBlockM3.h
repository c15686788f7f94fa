#pragma once

#include "PassiveBlock.h"

// Passive voice block with input ports 0..4 and one output.
class VoiceBlockM3 : public PassiveBlock<5> {};
