#pragma once

#include "PassiveBlock.h"

// Passive voice block with input ports 0 and 1 and one output.
class VoiceBlockM11 : public PassiveBlock<2> {};
