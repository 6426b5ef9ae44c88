/* CALL_PREVIOUS: how a hook hands its interrupt on to the handler that was
 * in the vector before it and comes back afterwards (GNU as, .S files
 * only).
 *
 *     CALL_PREVIOUS prev, save
 *
 * On entry the caller's interrupt frame (IP, CS, FLAGS) is on top of the
 * stack, interrupts are off and the flags are those the previous handler is
 * to see. The caller's IP and CS go into the two words `save` (declared
 * here, in .bss.handlers); its FLAGS word stays on the stack and becomes
 * the frame of the far call to `prev`, so the previous handler starts as
 * the INT would have started it, and may return with IRET, RETF 2 or RETF.
 * On exit the caller's frame is rebuilt below whatever the previous handler
 * left: its IP and CS, and the flags the service produced. Interrupts are
 * off again, whatever the previous handler did with them, up to the hook's
 * own IRET or its jump to TryPopup.
 *
 * The two words serve one call at a time: the hook sets its busy bit
 * before, and a nested call of the vector goes straight on to the previous
 * handler (ljmp) while the bit is set.
 */
#ifndef ORBIS_RESIDENT_PREVIOUS_HANDLER_H
#define ORBIS_RESIDENT_PREVIOUS_HANDLER_H

#ifdef __ASSEMBLER__
.macro CALL_PREVIOUS prev, save
    popw    %cs:\save
    popw    %cs:\save + 2
    lcall   *%cs:\prev
    pushfw                      /* the flags the service produced */
    cli
    pushw   %cs:\save + 2
    pushw   %cs:\save
    .pushsection .bss.handlers, "aw", @nobits
    .balign 2
\save:  .skip 4                 /* the caller's IP, then CS */
    .popsection
.endm
#endif

#endif
