#pragma once

// The plug-in has eight delay lines. Every per-line array (voices, parameter records,
// topology entries, parameter handles, editor rows) is sized by this one constant.
inline constexpr int numLines = 8;
