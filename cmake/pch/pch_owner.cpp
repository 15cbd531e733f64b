// The unit that owns a shared precompiled header: the header is all it compiles.
