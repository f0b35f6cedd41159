; Arithmetic, compare and shift results over many operands, for comparing two 6502
; interpreters. Built with ca65/ld65 for sim65; writes its results to standard output through
; sim65's write hook and ends through its exit hook.
;
; Binary operations (ADC, SBC, CMP, CPX, CPY, BIT, AND, ORA, EOR): for each starting status
; ($00, then $C3 = N, V, Z and C set) and each A from 0 to 255, one 512-byte record holding,
; for each operand M from 0 to 255, the resulting A and the status masked to N, V, Z, C.
; Shifts (ASL, LSR, ROL, ROR on A and on memory): for each starting status, one 512-byte
; record of the result and the masked status for A (or the memory byte) from 0 to 255.
; Decimal mode stays off throughout.

        .setcpu "6502"

PV_WRITE = $FFF7
PV_EXIT  = $FFF9
STATUS_MASK = $C3

        .segment "EXEHDR"
        .export __EXEHDR__
__EXEHDR__:
        .byte   "sim65", 2, 0, csp
        .addr   start, start

        .zeropage
csp:    .res 2          ; parameter stack of the write hook
oper:   .res 2          ; the operation under test
opnd:   .res 1          ; M
acc:    .res 1          ; A before the operation
pin:    .res 1          ; status before the operation
vidx:   .res 1          ; index into starting statuses
tidx:   .res 1          ; index into the operation tables
ptr:    .res 2          ; next free byte of the record

        .bss
record: .res 512

        .segment "STARTUP"
start:  ldx     #$FF
        txs
        cld
        lda     #<$C000
        sta     csp
        lda     #>$C000
        sta     csp+1

        lda     #0
        sta     tidx
@bin:   ldx     tidx
        lda     binops,x
        sta     oper
        lda     binops+1,x
        sta     oper+1
        ora     oper
        beq     @unary
        jsr     runbinary
        inc     tidx
        inc     tidx
        bne     @bin

@unary: lda     #0
        sta     tidx
@un:    ldx     tidx
        lda     unops,x
        sta     oper
        lda     unops+1,x
        sta     oper+1
        ora     oper
        beq     @done
        jsr     rununary
        inc     tidx
        inc     tidx
        bne     @un

@done:  lda     #0
        ldx     #0
        jmp     PV_EXIT

        .code

; One binary operation over both starting statuses, all A and all M.
runbinary:
        lda     #0
        sta     vidx
@var:   ldx     vidx
        lda     statuses,x
        sta     pin
        lda     #0
        sta     acc
@acc:   jsr     resetptr
        lda     #0
        sta     opnd
@opnd:  lda     pin
        pha
        lda     acc
        plp
        jsr     callop
        jsr     store
        inc     opnd
        bne     @opnd
        jsr     flush
        inc     acc
        bne     @acc
        inc     vidx
        lda     vidx
        cmp     #2
        bne     @var
        rts

; One shift over both starting statuses and all values.
rununary:
        lda     #0
        sta     vidx
@var:   ldx     vidx
        lda     statuses,x
        sta     pin
        jsr     resetptr
        lda     #0
        sta     acc
@acc:   lda     pin
        pha
        lda     acc
        plp
        jsr     callop
        jsr     store
        inc     acc
        bne     @acc
        jsr     flush
        inc     vidx
        lda     vidx
        cmp     #2
        bne     @var
        rts

callop: jmp     (oper)

; Stores A and the masked status at ptr; ptr += 2. Keeps nothing.
store:  php
        ldy     #0
        sta     (ptr),y
        pla
        and     #STATUS_MASK
        iny
        sta     (ptr),y
        lda     ptr
        clc
        adc     #2
        sta     ptr
        bcc     @ok
        inc     ptr+1
@ok:    rts

resetptr:
        lda     #<record
        sta     ptr
        lda     #>record
        sta     ptr+1
        rts

; write(1, record, 512): the buffer and the descriptor on the parameter stack, the count in A/X.
flush:  lda     csp
        sec
        sbc     #4
        sta     csp
        bcs     @nb
        dec     csp+1
@nb:    ldy     #0
        lda     #<record
        sta     (csp),y
        iny
        lda     #>record
        sta     (csp),y
        iny
        lda     #1
        sta     (csp),y
        iny
        lda     #0
        sta     (csp),y
        lda     #<512
        ldx     #>512
        jmp     PV_WRITE

op_adc: adc     opnd
        rts
op_sbc: sbc     opnd
        rts
op_cmp: cmp     opnd
        rts
op_cpx: tax
        cpx     opnd
        rts
op_cpy: tay
        cpy     opnd
        rts
op_bit: bit     opnd
        rts
op_and: and     opnd
        rts
op_ora: ora     opnd
        rts
op_eor: eor     opnd
        rts

op_asla: asl    a
        rts
op_lsra: lsr    a
        rts
op_rola: rol    a
        rts
op_rora: ror    a
        rts
op_aslm: sta    opnd
        asl     opnd
        lda     opnd
        rts
op_lsrm: sta    opnd
        lsr     opnd
        lda     opnd
        rts
op_rolm: sta    opnd
        rol     opnd
        lda     opnd
        rts
op_rorm: sta    opnd
        ror     opnd
        lda     opnd
        rts

        .rodata
statuses:
        .byte   $00, $C3
binops: .addr   op_adc, op_sbc, op_cmp, op_cpx, op_cpy, op_bit, op_and, op_ora, op_eor, 0
unops:  .addr   op_asla, op_lsra, op_rola, op_rora, op_aslm, op_lsrm, op_rolm, op_rorm, 0
