// The audio module; its pieces arrive with their own files.
