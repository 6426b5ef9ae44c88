// The interrupt entries of the kernel's assembly (hooks.S,
// service_wrappers.S, dos_context.S), as far as the C++ side needs their
// addresses (all in our own segment).
#pragma once
#include <cstdint>

extern "C" {
void TimerHandler();         // 08h
void KeyboardHandler();      // 09h
void KeyServiceHandler();    // 16h
void IdleHandler();          // 28h
// ServiceWrapper, one instance per wrapped vector.
void ServiceWrapper05();
void ServiceWrapper10();
void ServiceWrapper13();
void ServiceWrapper14();
void ServiceWrapper17();
void ServiceWrapper25();
void ServiceWrapper26();
void ServiceWrapper33();
void ServiceWrapper67();
// Interrupt 67h's entry: the manager's device name at offset 0Ah of its
// paragraph, then a far jump (to EmsEntrySegment:ServiceWrapper67).
extern char EmsEntry[];
extern uint16_t EmsEntrySegment;
// In force while a DOS pop-up runs: 24h, and 1Bh/23h (an IRET only).
void CriticalErrorHandler();
void IretHandler();
}
