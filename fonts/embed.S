/* The font files go into the read-only data of the module as they are, so
   nothing reads a font file at run time and the build needs no generated
   source. The assembler finds the files through its include path (-I). */

#if defined(__ELF__)
#define FONT_SECTION .section .rodata.kit_fonts, "a", @progbits
#define FONT_HIDE(sym) .hidden sym
#elif defined(_WIN32)
#define FONT_SECTION .section .rdata, "dr"
#define FONT_HIDE(sym)
#else
#error "embedding fonts is written for ELF and COFF objects"
#endif

#define FONT(sym, file)     \
  .global sym;              \
  FONT_HIDE(sym);           \
  .balign 16;               \
sym:                        \
  .incbin file;             \
  .global sym##_end;        \
  FONT_HIDE(sym##_end);     \
sym##_end:                  \
  .byte 0

FONT_SECTION
FONT(kit_font_plex_regular, "IBMPlexSans/IBMPlexSans-Regular.ttf")
FONT(kit_font_plex_medium, "IBMPlexSans/IBMPlexSans-Medium.ttf")
FONT(kit_font_grotesk_regular, "SpaceGrotesk/SpaceGrotesk-Regular.ttf")
FONT(kit_font_grotesk_medium, "SpaceGrotesk/SpaceGrotesk-Medium.ttf")
FONT(kit_font_grotesk_bold, "SpaceGrotesk/SpaceGrotesk-Bold.ttf")
FONT(kit_font_mono_regular, "JetBrainsMono/JetBrainsMono-Regular.ttf")
FONT(kit_font_mono_medium, "JetBrainsMono/JetBrainsMono-Medium.ttf")

#if defined(__ELF__)
.section .note.GNU-stack, "", @progbits
#endif
