/* The far calls of rt/farcall.S, as far as other files need to know them.
 * Plain #defines only: the assembler includes this file.
 */
#ifndef ORBIS_RT_FARCALL_H
#define ORBIS_RT_FARCALL_H

/* How many far calls may be in progress at once: FarCall keeps one return
 * address for each (FarReturns, crt0.S) and does not check the bound.
 * The far code calls nothing near, so a second far call can only begin when
 * a pop-up interrupts the first. A slot's pop-up never starts inside
 * itself: the keyboard handler ignores the hot key of a slot whose request
 * is pending, and the request stays pending until its pop-up ends. Pop-ups
 * of other slots may nest, so at most one far call is in progress per
 * pop-up slot. The resident manager checks that its slots fit
 * (static_assert in resident/popup_table.h). Start-up's own far calls end
 * before pop-ups are enabled. */
#define FAR_MAX_DEPTH 8

#endif
