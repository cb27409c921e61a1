#pragma once
// No ALSA in a browser: its error handler hook does nothing there.
typedef void (*snd_lib_error_handler_t)(const char*, int, const char*, int, const char*, ...);
static inline int snd_lib_error_set_handler(snd_lib_error_handler_t) { return 0; }
