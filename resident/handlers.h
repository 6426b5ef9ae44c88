// The interrupt entries of handlers.S, as far as the C++ side needs their
// addresses (all in our own segment).
#pragma once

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
// In force while a DOS pop-up runs: 24h, and 1Bh/23h (an IRET only).
void CriticalErrorHandler();
void IretHandler();
}
