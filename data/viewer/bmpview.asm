; bmpview: shows the bitmap picture that follows it in memory. Pixlor writes the
; executable export as this program, patched, followed by the picture:
;   8,192 bytes bitmap, 1,024 bytes screen, 1,024 bytes colour RAM.
; Pixlor patches the operands at $0816, $081b, $0820, $0825 (border, background,
; $d022, $d023) and the mode byte at $0844 (0: hires, anything else: multicolour),
; so those places are fixed; the assembly stops with an error if they move.
;
; The picture is shown from VIC bank 1: screen at $4000, bitmap at $6000.
; Runs with BASIC and KERNAL banked in as after RUN, calls no ROM routine, keeps
; IRQs off and leaves the KERNAL's NMI (RUN/STOP + RESTORE returns to BASIC).

!cpu 6502

src     = $fb           ; zero-page pointers free for user programs
dst     = $fd

screen  = $4000
bitmap  = $6000

        * = $0801
        ; 10 SYS 2069:REM VIEW
        !word basend
        !word 10
        !byte $9e
        !text " 2069"
        !byte $3a, $8f
        !text " VIEW"
        !byte 0
basend  !word 0

!if * != $0815 { !error "start must be $0815" }
start   lda #$00        ; border colour (patched)
        sta $d020
        lda #$00        ; background colour (patched)
        sta $d021
        lda #$00        ; $d022 (patched)
        sta $d022
        lda #$00        ; $d023 (patched)
        sta $d023

        sei
        cld
        lda #$7f        ; CIA 1 IRQs and CIA 2 NMIs off, pending ones acknowledged
        sta $dc0d
        sta $dd0d
        lda $dc0d
        lda $dd0d
        lda #$0b        ; blank the screen while the picture is copied
        sta $d011
        lda #$00        ; no sprites
        sta $d015

!if * != $0843 { !error "mode byte must be at $0844" }
        lda #$10        ; mode byte (patched): 0 hires, else multicolour
        beq +
        lda #$10
+       ora #$08        ; 40 columns, no scroll
        sta $d016

        lda #<picture
        sta src
        lda #>picture
        sta src+1
        lda #<bitmap
        sta dst
        lda #>bitmap
        sta dst+1
        ldx #$20        ; 8,192 bytes of bitmap
        jsr copy
        lda #>screen
        sta dst+1
        ldx #$04        ; 1,024 bytes of screen
        jsr copy
        lda #$d8
        sta dst+1
        ldx #$04        ; 1,024 bytes of colour RAM
        jsr copy

        lda $dd02       ; port A bits 0-1 drive the VIC bank
        ora #$03
        sta $dd02
        lda $dd00
        and #$fc
        ora #$02        ; bank 1: $4000-$7fff
        sta $dd00
        lda #$08        ; screen at +$0000, bitmap at +$2000
        sta $d018
        lda #$3b        ; bitmap mode, screen on, 25 rows
        sta $d011
wait    jmp wait

; Copies x pages from (src) to (dst); both pointers end x pages further on.
copy    ldy #$00
-       lda (src),y
        sta (dst),y
        iny
        bne -
        inc src+1
        inc dst+1
        dex
        bne -
        rts

picture                 ; the exported picture follows here
