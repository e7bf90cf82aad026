// The bundled sample database (sample/family.txt) in the builder's text
// form, built into the program that offers it (gnsetup) from that file.
#ifndef GN_TOOLS_SAMPLE_TEXT_H_
#define GN_TOOLS_SAMPLE_TEXT_H_

extern const char kSampleDescription[];

#endif  // GN_TOOLS_SAMPLE_TEXT_H_
