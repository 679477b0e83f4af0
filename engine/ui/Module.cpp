// The ui module; its pieces arrive with their own files.
