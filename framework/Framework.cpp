// The framework's shared pieces that are header-only live beside this file; this translation unit
// keeps the game library non-empty while a layer has only headers.
