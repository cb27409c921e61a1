#pragma once
// Walks a macro argument list one name at a time, so that a registration can
// write each member's name once and get both its text and its member pointer:
//
//   #define STEP(ctx, name) ...
//   NW_FOR_EACH(STEP, ctx, a, b, c)   ->   STEP(ctx, a) STEP(ctx, b) STEP(ctx, c)
//
// Up to 64 names per list. Used by save records (NW_SAVE_RECORD) and component
// registrations (NW_FIELDS, NW_OPS).
#define NW_PARENS ()
#define NW_EXPAND(...) NW_EXPAND3(NW_EXPAND3(NW_EXPAND3(NW_EXPAND3(__VA_ARGS__))))
#define NW_EXPAND3(...) NW_EXPAND2(NW_EXPAND2(NW_EXPAND2(NW_EXPAND2(__VA_ARGS__))))
#define NW_EXPAND2(...) NW_EXPAND1(NW_EXPAND1(NW_EXPAND1(NW_EXPAND1(__VA_ARGS__))))
#define NW_EXPAND1(...) __VA_ARGS__
#define NW_FOR_EACH(step, ctx, ...) __VA_OPT__(NW_EXPAND(NW_FOR_EACH_STEP(step, ctx, __VA_ARGS__)))
#define NW_FOR_EACH_STEP(step, ctx, name, ...) \
    step(ctx, name) __VA_OPT__(NW_FOR_EACH_AGAIN NW_PARENS(step, ctx, __VA_ARGS__))
#define NW_FOR_EACH_AGAIN() NW_FOR_EACH_STEP
